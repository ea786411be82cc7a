#pragma once
// A periodic beat that takes its time from the program's clock: each beat runs
// every step whose moment has come, so a test that moves the clock and calls
// late() sees exactly the steps of that span.
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

#include "comun/reloj.h"

namespace tarvesk::ui {

class Pulso : public QObject {
    Q_OBJECT
  public:
    Pulso(Reloj& reloj, std::chrono::milliseconds periodo, std::function<void()> paso,
          QObject* padre);

    // Starts counting steps from now (a running beat starts again).
    void arranca();
    void arranca(std::chrono::milliseconds periodo);
    void para();
    bool activo() const { return activo_; }

  public slots:
    // Runs the steps that are due by the clock.
    void late();

  private:
    Reloj& reloj_;
    std::chrono::milliseconds periodo_;
    std::function<void()> paso_;
    QTimer timer_;
    Reloj::Instante proximo_{};
    bool activo_ = false;
};

}  // namespace tarvesk::ui
