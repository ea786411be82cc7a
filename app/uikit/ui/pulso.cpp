#include "pulso.h"

#include <algorithm>

namespace tarvesk::ui {

namespace {

// A beat of 0 would never let the clock pass its next step.
constexpr std::chrono::milliseconds minimo{1};

}  // namespace

Pulso::Pulso(Reloj& reloj, std::chrono::milliseconds periodo, std::function<void()> paso,
             QObject* padre)
    : QObject(padre), reloj_(reloj), periodo_(std::max(periodo, minimo)), paso_(std::move(paso)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Pulso::late);
}

void Pulso::arranca() {
    activo_ = true;
    proximo_ = reloj_.ahora() + periodo_;
    timer_.start(periodo_);
}

void Pulso::arranca(std::chrono::milliseconds periodo) {
    periodo_ = std::max(periodo, minimo);
    arranca();
}

void Pulso::para() {
    activo_ = false;
    timer_.stop();
}

void Pulso::late() {
    // A long block (a modal window, a printer step) catches up at most this many
    // steps; the rest of the lag is dropped rather than replayed.
    constexpr int tope = 500;
    int n = 0;
    while (activo_ && reloj_.ahora() >= proximo_) {
        proximo_ += periodo_;
        if (++n > tope) {
            proximo_ = reloj_.ahora() + periodo_;
            break;
        }
        paso_();  // may stop the beat or close the window that owns it
    }
}

}  // namespace tarvesk::ui
