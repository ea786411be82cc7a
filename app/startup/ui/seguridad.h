#pragma once
// The login: the user list, the password box in capitals, CONFIRMAR with its
// three attempts, the shrinking 50-second bar and the first-time hint. Its
// rules are the core's Acceso.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "startup/acceso.h"
#include "uikit/ui/dialogo.h"
#include "uikit/ui/kit.h"
#include "uikit/ui/pulso.h"

namespace tarvesk::ui {

class seguridad : public Dialogo {
    Q_OBJECT
  public:
    seguridad(Kit& kit, Tablas& t, const AjustesAcceso& ajustes, QWidget* padre = nullptr);

    // Opens it; true when a user logged in (la_etapa 4), false otherwise (5).
    bool entra();

    QComboBox* usuarios() const { return usuarios_; }
    QLineEdit* clave() const { return clave_; }
    QProgressBar* barra_tiempo() const { return tiempo_; }

  protected:
    void reject() override;

  private:
    void confirmar();
    void tic();
    void ayuda();
    void termina(bool exito);

    Kit& kit_;
    Acceso acceso_;
    QComboBox* usuarios_;
    QLineEdit* clave_;
    QProgressBar* tiempo_;
    QLabel* fecha_;
    Pulso pulso_;
    bool exito_ = false;
    bool terminado_ = false;
};

// Capitals as they are typed.
class EnMayusculas : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tarvesk::ui
