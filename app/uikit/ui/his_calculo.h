#pragma once
// The calculator's history: pick an earlier expression, or delete them all.
#include <QTableWidget>

#include "dialogo.h"
#include "kit.h"

namespace tarvesk::ui {

class his_calculo : public Dialogo {
    Q_OBJECT
  public:
    explicit his_calculo(Kit& kit, QWidget* padre = nullptr);
    // The expression chosen, trimmed; "" when the window was left otherwise.
    QString elegido() const { return elegido_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    void elige(int fila);
    void borra_todo();

    Kit& kit_;
    QTableWidget* grilla_;
    QString elegido_;
};

}  // namespace tarvesk::ui
