#include "dibujos.h"

#include <QPainter>
#include <QPainterPath>

#include "estilo.h"

namespace tarvesk::ui::dibujo {

namespace {

// Every picture is drawn on a 100 x 100 canvas and scaled to the side asked.
template <class F>
QPixmap lienzo(int lado, F dibuja) {
    QPixmap px(lado, lado);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 100.0, lado / 100.0);
    dibuja(p);
    return px;
}

}  // namespace

QPixmap informacion(int lado) {
    return lienzo(lado, [](QPainter& p) {
        QRadialGradient g(40, 35, 70);
        g.setColorAt(0, color::barra_azul.lighter(150));
        g.setColorAt(1, color::barra_azul);
        p.setBrush(g);
        p.setPen(QPen(color::barra_azul.darker(130), 2));
        p.drawEllipse(QRectF(4, 4, 92, 92));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(43, 20, 14, 14));
        p.drawRoundedRect(QRectF(43, 40, 14, 42), 5, 5);
    });
}

QPixmap calculadora(int lado) {
    return lienzo(lado, [](QPainter& p) {
        p.setPen(QPen(QColor(0x1b, 0x2a, 0x3d), 2));
        QLinearGradient g(0, 0, 0, 100);
        g.setColorAt(0, QColor(0x4a, 0x5d, 0x75));
        g.setColorAt(1, QColor(0x2a, 0x37, 0x48));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(16, 4, 68, 92), 10, 10);
        p.setBrush(QColor(0xc9, 0xe8, 0xc6));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(24, 12, 52, 20), 3, 3);
        for (int f = 0; f < 4; ++f)
            for (int c = 0; c < 3; ++c) {
                p.setBrush(f == 3 && c == 2 ? color::resalte : QColor(0xe9, 0xed, 0xf2));
                p.drawRoundedRect(QRectF(24 + c * 18, 40 + f * 13.5, 14, 10), 2, 2);
            }
    });
}

QPixmap papelera(int lado) {
    return lienzo(lado, [](QPainter& p) {
        QColor rojo(0xc6, 0x3b, 0x32);
        p.setPen(QPen(rojo.darker(140), 3));
        p.setBrush(rojo);
        p.drawRoundedRect(QRectF(20, 18, 60, 10), 3, 3);
        p.drawRoundedRect(QRectF(40, 8, 20, 10), 3, 3);
        QPainterPath cubo;
        cubo.moveTo(26, 32);
        cubo.lineTo(74, 32);
        cubo.lineTo(68, 94);
        cubo.lineTo(32, 94);
        cubo.closeSubpath();
        p.setBrush(rojo.lighter(115));
        p.drawPath(cubo);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        for (int x : {40, 50, 60}) p.drawLine(x, 42, x, 84);
    });
}

QPixmap soporte(int lado) {
    return lienzo(lado, [](QPainter& p) {
        p.setPen(QPen(color::barra, 9, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(16, 12, 68, 70), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color::barra_azul);
        p.drawRoundedRect(QRectF(8, 44, 20, 32), 8, 8);
        p.drawRoundedRect(QRectF(72, 44, 20, 32), 8, 8);
        p.setPen(QPen(color::barra, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(40, 50, 44, 40), 270 * 16, 90 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(color::resalte);
        p.drawEllipse(QRectF(52, 84, 14, 12));
    });
}

QPixmap salida(int lado) {
    return lienzo(lado, [](QPainter& p) {
        p.setPen(QPen(color::barra, 3));
        p.setBrush(QColor(0xe6, 0xea, 0xf0));
        p.drawRect(QRectF(14, 8, 50, 86));
        QPainterPath hoja;
        hoja.moveTo(14, 8);
        hoja.lineTo(44, 18);
        hoja.lineTo(44, 100);
        hoja.lineTo(14, 94);
        hoja.closeSubpath();
        p.setBrush(color::barra);
        p.drawPath(hoja);
        p.setPen(QPen(color::resalte, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(56, 50, 92, 50);
        p.drawLine(80, 38, 92, 50);
        p.drawLine(80, 62, 92, 50);
    });
}

}  // namespace tarvesk::ui::dibujo
