#pragma once
// The users form: one user at a time with its navigation bar, a new user or
// an edit saved by "Grabar" or discarded by "Anular", and deletion. The
// password box is never filled from the table.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "startup/usuarios.h"
#include "uikit/ui/dialogo.h"
#include "uikit/ui/kit.h"

namespace tarvesk::ui {

class usuarios : public Dialogo {
    Q_OBJECT
  public:
    usuarios(Kit& kit, Tablas& t, QWidget* padre = nullptr);
    ~usuarios() override;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

  private:
    void muestra();
    void nuevo_grabar();
    void editar_anular();
    void borrar();

    Kit& kit_;
    Usuarios u_;
    QLineEdit* nombre_;
    QLineEdit* clave_;
    QLabel* posicion_;
    QPushButton* nuevo_;
    QPushButton* editar_;
    QList<QPushButton*> navegacion_;
    bool escape_ = false;
};

// Opens the users form over the run's tables (from the options menu).
void abre_usuarios(Kit& kit, Tablas& t);

}  // namespace tarvesk::ui
