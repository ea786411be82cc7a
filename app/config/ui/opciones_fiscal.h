#pragma once
// "Opciones del Sistema": the way into the fiscal parameters and the users,
// the company's data and the support contact. Five right-clicks on
// "Impresora y Sistema" open the last-print view.
#include <QPushButton>

#include "comun/cp1252.h"
#include "uikit/ui/dialogo.h"
#include "zreports/ui/entorno.h"

namespace tarvesk::ui {

class opciones_fiscal : public Dialogo {
    Q_OBJECT
  public:
    explicit opciones_fiscal(Entorno& en, QWidget* padre = nullptr);

    int clics_derechos() const { return clics_; }
    // Every return of the focus: tables closed, the form gone when the
    // printer family changed, the right-click count from 0.
    void vuelve();

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void parametros();
    void usuarios();
    void ultima_impresion();

    Entorno& en_;
    QPushButton* impresora_;
    int clics_ = 0;
};

void abre_opciones(Entorno& en);

inline constexpr const char* msg_confirma_parametros =
    "Guarde o copie en lugar seguro la información de el Sistema y de la Impresora.\r"_1252
    "Solo ingrese si tiene el conocimiento o la asesoría respectiva para cambiar los "_1252
    "datos de configuración.\r"_1252;

}  // namespace tarvesk::ui
