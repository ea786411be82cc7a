#pragma once
// The tab "Tramas Fiscales": the Z layout editor over EditorTrama. The user
// picks or creates the active layout, loads a sample Z answer, finds a known
// value in it, assigns that place to a value and sees what every value reads.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "config/editor_trama.h"
#include "zreports/ui/entorno.h"

namespace tarvesk::ui {

class tramas_fiscales : public QWidget {
    Q_OBJECT
  public:
    tramas_fiscales(Entorno& en, QWidget* padre = nullptr);
    ~tramas_fiscales() override { suelta_senales(this); }

    EditorTrama& editor() { return editor_; }
    // Both grids at the first record, drawn anew from the layout table.
    void refresca();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    // The active layout's table is there (one deleted by hand is told once, at opening).
    bool hay_trama() const;
    QWidget* panel_busqueda();
    QWidget* rejillas();
    void sale_nombre();
    void elige_muestra();
    void copia_seleccion();
    void busca();
    void asigna();
    void llena_campos();
    void celda_cambiada(QTableWidget* t, int fila, int columna);

    Entorno& en_;
    EditorTrama editor_;
    QComboBox* nombre_;
    QPlainTextEdit* trama_;
    QLineEdit* valor_;
    QComboBox* campo_;
    QSpinBox* longitud_;
    QLineEdit* ubicacion_;
    QTabWidget* interior_;
    QTableWidget* cadena_;
    QTableWidget* separador_;
    QWidget* panel_longitud_;
    QSpinBox* longitud_numeros_;
    int clics_derechos_ = 0;
    bool llenando_ = false;
};

}  // namespace tarvesk::ui
