#pragma once
// Screenshots of the windows for docs/pantallas: where they go, and a check
// that each picture is a drawn window, not a blank.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace tarvesk::ui {

inline QString carpeta_pantallas() {
    const char* d = std::getenv("TARVESK_PANTALLAS");
    QString c = d && *d ? QString::fromLocal8Bit(d) : QStringLiteral(TARVESK_BIN "/pantallas");
    QDir().mkpath(c);
    return c;
}

inline void guarda_pantalla(QWidget* w, const char* nombre) {
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();  // pending layouts first
    QImage img = w->grab().toImage();
    ASSERT_FALSE(img.isNull());
    int distintos = 0;
    QRgb esquina = img.pixel(img.width() / 2, img.height() - 3);
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) distintos += img.pixel(x, y) != esquina;
    EXPECT_GT(distintos, 50) << nombre;
    QString ruta = carpeta_pantallas() + "/" + nombre + ".png";
    EXPECT_TRUE(img.save(ruta)) << ruta.toStdString();
}

}  // namespace tarvesk::ui
