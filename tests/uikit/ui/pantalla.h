#pragma once
// Screenshots of the windows for docs/pantallas: where they go, a check that
// each picture is a drawn window, not a blank, and that none of its texts is
// cut.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>

#include "recortes.h"

namespace tarvesk::ui {

inline QString carpeta_pantallas() {
    const char* d = std::getenv("TARVESK_PANTALLAS");
    QString c = d && *d ? QString::fromLocal8Bit(d) : QStringLiteral(TARVESK_BIN "/pantallas");
    QDir().mkpath(c);
    return c;
}

// Under a window manager (ventanas_reales.sh) the picture is what the
// screen shows where the window is; elsewhere the window drawn by itself.
inline bool con_gestor_de_ventanas() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Sampled pixels unlike the bottom middle one: few in a blank picture.
inline int diferentes(const QImage& img) {
    if (img.width() < 8 || img.height() < 8) return 0;
    int n = 0;
    QRgb esquina = img.pixel(img.width() / 2, img.height() - 3);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) n += img.pixel(x, y) != esquina;
    return n;
}

inline QImage imagen_de(QWidget* w) {
    if (!con_gestor_de_ventanas() || !w->isWindow() || !w->isVisible()) return w->grab().toImage();
    // Deadlines, not pauses: on a loaded machine the server and the window
    // manager answer late, and each wait ends as soon as its condition holds.
    EXPECT_TRUE(QTest::qWaitFor(
        [w] { return w->windowHandle() && w->windowHandle()->isExposed() && w->height() > 8; },
        15000));
    w->raise();
    w->update();
    // The server shows what the window painted a moment later.
    QImage img;
    QRect r;
    const bool pintada = QTest::qWaitFor(
        [&] {
            // Frameless: no frame to add. The window's own geometry, not
            // mapToGlobal, which reads (0, 0) for a dialog of the main window
            // once the manager has put it in a frame of its own.
            r = w->geometry();
            img = w->screen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
            return diferentes(img) > 50;
        },
        15000);
    if (!pintada)
        ADD_FAILURE() << "pantalla en blanco: " << w->objectName().toStdString() << " " << r.x()
                      << "," << r.y() << " " << r.width() << "x" << r.height() << " expuesta "
                      << w->windowHandle()->isExposed() << " img " << img.width() << "x"
                      << img.height() << " activa " << w->isActiveWindow();
    return img;
}

inline void guarda_pantalla(QWidget* w, const char* nombre) {
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();  // pending layouts first
    QImage img = imagen_de(w);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(diferentes(img), 50) << nombre;
    QString ruta = carpeta_pantallas() + "/" + nombre + ".png";
    EXPECT_TRUE(img.save(ruta)) << ruta.toStdString();
    // What the picture shows is also measured: no text cut by its widget,
    // no table cell cut by its row or column.
    const QStringList cortados = textos_cortados(w) + celdas_cortadas(w);
    EXPECT_TRUE(cortados.isEmpty()) << nombre << ":\n  " << cortados.join("\n  ").toStdString();
}

}  // namespace tarvesk::ui
