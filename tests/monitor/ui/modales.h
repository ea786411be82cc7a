#pragma once
// Acting inside the modal windows the main window opens by itself: a form
// once it is up, and every message box accepted.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace tarvesk::ui {

// Runs `accion` once the modal window named `nombre` is up (inside its exec).
inline void cuando_abra(const char* nombre, std::function<void(QWidget*)> accion) {
    auto* t = new QTimer(qApp);
    QObject::connect(t, &QTimer::timeout, [t, nombre, accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String(nombre)) return;
        t->stop();
        t->deleteLater();
        accion(w);
        if (w->isVisible()) w->close();
    });
    t->start(5);
}

// Accepts every message box the window opens, keeping the last text.
struct CierraCajas {
    CierraCajas() {
        QObject::connect(&t, &QTimer::timeout, [this] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ultima = caja->text();
                caja->accept();
            }
        });
        t.start(5);
    }
    QTimer t;
    QString ultima;
};

}  // namespace tarvesk::ui
