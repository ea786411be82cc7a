#pragma once
// What every window test needs: a kit over a fake clock and a recorder, a way
// to act inside a modal window, and the clock moved step by step.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "comun/avisos_grabados.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "uikit/ui/kit.h"
#include "uikit/ui/pulso.h"

namespace tarvesk::ui {

class HistorialMemoria : public HistorialCalculos {
  public:
    std::vector<std::string> filas;
    int borrados = 0;
    void anade(const std::string& c) override { filas.push_back(c); }
    std::vector<std::string> lista() override { return filas; }
    void borra_todo() override {
        filas.clear();
        ++borrados;
    }
};

struct Banco {
    Estado estado;
    RelojFalso reloj;
    AvisosGrabados avisos;
    HistorialMemoria historial;
    Kit kit{estado, reloj, avisos, &historial};
};

// Moves the clock in 10 ms steps, giving every beat of every window its turn.
inline void avanza(RelojFalso& reloj, std::chrono::milliseconds total) {
    using namespace std::chrono_literals;
    for (auto hecho = 0ms; hecho < total; hecho += 10ms) {
        reloj.avanza(std::min(10ms, total - hecho));
        for (QWidget* w : QApplication::topLevelWidgets())
            for (Pulso* p : w->findChildren<Pulso*>()) p->late();
    }
}

// Runs `accion` once the modal window opened next is up (inside its exec).
// A window the action leaves open is closed then, so a failed check never
// leaves the test waiting on it.
inline void dentro(std::function<void(QWidget*)> accion) {
    QTimer::singleShot(0, [accion] {
        QWidget* w = QApplication::activeModalWidget();
        accion(w);
        if (w && w->isVisible()) w->close();
    });
}

template <class T>
T* hijo(QWidget* w, const char* nombre) {
    return w ? w->findChild<T*>(QString::fromLatin1(nombre)) : nullptr;
}

}  // namespace tarvesk::ui
