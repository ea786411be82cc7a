#include "dibujos_inicio.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tarvesk::ui::dibujo_inicio {

QPixmap fondo(QSize tam) {
    QPixmap p(tam.isEmpty() ? QSize(800, 600) : tam);
    QPainter g(&p);
    QRadialGradient rg(p.width() * 0.5, p.height() * 0.45, std::max(p.width(), p.height()) * 0.7);
    rg.setColorAt(0, QColor(0x1f, 0x5a, 0x8c));
    rg.setColorAt(1, QColor(0x08, 0x16, 0x2b));
    g.fillRect(p.rect(), rg);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(255, 255, 255, 18), 1));
    for (int y = 0; y < p.height(); y += 24) g.drawLine(0, y, p.width(), y + p.height() / 6);
    return p;
}

QPixmap franja(int n, QSize tam, const QString& programa) {
    // The whole picture is drawn once per strip and the strip's band cut out.
    const int alto_total = tam.height() * 10;
    QPixmap todo(tam.width(), alto_total);
    QPainter g(&todo);
    g.setRenderHint(QPainter::Antialiasing);
    QLinearGradient lg(0, 0, tam.width(), alto_total);
    lg.setColorAt(0, QColor(0x23, 0x3a, 0x56));
    lg.setColorAt(1, QColor(0x0f, 0x6b, 0x78));
    g.fillRect(todo.rect(), lg);
    // Printer body and the receipt coming out of it.
    QRectF cuerpo(tam.width() * 0.08, alto_total * 0.28, tam.width() * 0.34, alto_total * 0.36);
    g.setBrush(QColor(0xe8, 0xec, 0xf1));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(cuerpo, 14, 14);
    g.setBrush(QColor(0x1f, 0x29, 0x33));
    g.drawRect(QRectF(cuerpo.left() + 20, cuerpo.top() + 18, cuerpo.width() - 40, 10));
    QRectF papel(cuerpo.left() + 34, alto_total * 0.08, cuerpo.width() - 68,
                 cuerpo.top() - alto_total * 0.08 + 24);
    g.setBrush(QColor(0xff, 0xfd, 0xf4));
    g.drawRect(papel);
    g.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 3));
    for (double y = papel.top() + 16; y < papel.bottom() - 12; y += 14)
        g.drawLine(QPointF(papel.left() + 10, y),
                   QPointF(papel.right() - 10 - (int(y) % 3) * 12, y));
    g.setPen(QColor(0x2e, 0x9d, 0x4f));
    g.setBrush(QColor(0x2e, 0x9d, 0x4f));
    g.drawEllipse(QPointF(cuerpo.right() - 26, cuerpo.bottom() - 24), 7, 7);
    QFont f;
    f.setPixelSize(static_cast<int>(alto_total * 0.16));
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    QRectF letras(tam.width() * 0.46, alto_total * 0.22, tam.width() * 0.52, alto_total * 0.3);
    g.drawText(letras, Qt::AlignLeft | Qt::AlignVCenter, programa);
    f.setPixelSize(static_cast<int>(alto_total * 0.055));
    f.setBold(false);
    g.setFont(f);
    g.setPen(QColor(0xcf, 0xe3, 0xf5));
    g.drawText(QRectF(letras.left(), letras.bottom(), letras.width(), alto_total * 0.12),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Monitor de Impresoras Fiscales"));
    g.end();
    return todo.copy(0, (n - 1) * tam.height(), tam.width(), tam.height());
}

QPixmap cargando(int lado, int fase) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(lado / 2.0, lado / 2.0);
    for (int i = 0; i < 12; ++i) {
        int brillo = 255 - ((i - fase % 12 + 12) % 12) * 18;
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(255, 255, 255, std::max(40, brillo)));
        g.drawRoundedRect(QRectF(lado * 0.28, -lado * 0.035, lado * 0.18, lado * 0.07), 4, 4);
        g.rotate(30);
    }
    g.setBrush(QColor(0xff, 0xfd, 0xf4));
    g.drawRect(QRectF(-lado * 0.11, -lado * 0.15, lado * 0.22, lado * 0.3));
    g.setPen(QPen(QColor(0x9a, 0xa8, 0xb8), 2));
    for (int k = 0; k < 4; ++k)
        g.drawLine(QPointF(-lado * 0.07, -lado * 0.09 + k * lado * 0.06),
                   QPointF(lado * 0.07, -lado * 0.09 + k * lado * 0.06));
    return p;
}

QPixmap candado(int lado) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x5b, 0x66, 0x70), lado * 0.09, Qt::SolidLine, Qt::RoundCap));
    g.setBrush(Qt::NoBrush);
    g.drawArc(QRectF(lado * 0.27, lado * 0.1, lado * 0.46, lado * 0.5), 0, 180 * 16);
    g.drawLine(QPointF(lado * 0.27, lado * 0.35), QPointF(lado * 0.27, lado * 0.45));
    g.drawLine(QPointF(lado * 0.73, lado * 0.35), QPointF(lado * 0.73, lado * 0.45));
    QLinearGradient lg(0, lado * 0.42, 0, lado * 0.92);
    lg.setColorAt(0, QColor(0xf0, 0xa2, 0x2b));
    lg.setColorAt(1, QColor(0xc9, 0x7a, 0x0c));
    g.setPen(Qt::NoPen);
    g.setBrush(lg);
    g.drawRoundedRect(QRectF(lado * 0.16, lado * 0.42, lado * 0.68, lado * 0.5), 10, 10);
    g.setBrush(QColor(0x1f, 0x29, 0x33));
    g.drawEllipse(QPointF(lado * 0.5, lado * 0.62), lado * 0.06, lado * 0.06);
    g.drawRect(QRectF(lado * 0.48, lado * 0.62, lado * 0.04, lado * 0.16));
    return p;
}

}  // namespace tarvesk::ui::dibujo_inicio

namespace tarvesk::ui {

QSize LetreroVertical::sizeHint() const {
    QSize s = QLabel::sizeHint();
    return {s.height() + 10, s.width() + 10};
}

void LetreroVertical::paintEvent(QPaintEvent*) {
    QPainter g(this);
    g.fillRect(rect(), QColor(0x23, 0x3a, 0x56));
    g.setPen(Qt::white);
    g.translate(0, height());
    g.rotate(-90);
    g.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
}

}  // namespace tarvesk::ui
