#pragma once
// The calculator window: it forwards each button to the core's Calculadora
// and shows the expression and the result.
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "dialogo.h"
#include "kit.h"

namespace tarvesk::ui {

class calculadora : public Dialogo {
    Q_OBJECT
  public:
    explicit calculadora(Kit& kit, QWidget* padre = nullptr);
    const Calculadora& estado() const { return calc_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    QPushButton* tecla(const QString& caption, const QString& nombre, const QString& clase);
    void tras_tecla();  // after every key but "=", "MR" and "Copiar Total"
    void muestra();
    void copia_total();
    void historial();

    Kit& kit_;
    Calculadora calc_;
    QLineEdit* expresion_;
    QLineEdit* resultado_;
    QPushButton* igual_;
    QPushButton* mr_;
    QMap<QChar, QPushButton*> por_caracter_;
};

}  // namespace tarvesk::ui
