#pragma once
// F3 opens the calculator from any window of the program. Ctrl+F3 does too
// once the calculator has closed, except while it is open; a calculator is
// never opened over itself. Installed on the application for the whole run.
#include <QObject>

#include "kit.h"

namespace tarvesk::ui {

class AtajoCalculadora : public QObject {
    Q_OBJECT
  public:
    explicit AtajoCalculadora(Kit& kit, QObject* padre = nullptr);
    ~AtajoCalculadora() override;

    // The last key pressed in the program was F3: the main window keeps
    // polling while the calculator has the focus.
    bool ultima_fue_f3() const { return ultima_f3_; }
    bool abierta() const { return abierta_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    Kit& kit_;
    bool ctrl_f3_ = false;
    bool abierta_ = false;
    bool ultima_f3_ = false;
};

}  // namespace tarvesk::ui
