#include "icono.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvesk::ui {

QPixmap icono_hoja(int lado, const QString& signo, const QColor& color) {
    QPixmap p(lado, lado);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    qreal m = lado * 0.12, w = lado - 2 * m, doblez = lado * 0.22;
    QPainterPath hoja;
    hoja.moveTo(m, m);
    hoja.lineTo(m + w - doblez, m);
    hoja.lineTo(m + w, m + doblez);
    hoja.lineTo(m + w, m + w);
    hoja.lineTo(m, m + w);
    hoja.closeSubpath();
    g.setPen(QPen(color.darker(130), lado / 32.0 + 1));
    g.setBrush(Qt::white);
    g.drawPath(hoja);
    g.setBrush(color.lighter(160));
    g.drawPolygon(QPolygonF{QPointF(m + w - doblez, m), QPointF(m + w - doblez, m + doblez),
                            QPointF(m + w, m + doblez)});
    // The ruled lines of a printed roll under the sign.
    g.setPen(QPen(QColor(0xb8, 0xc3, 0xd0), lado / 40.0 + 0.5));
    for (int i = 0; i < 3; ++i) {
        qreal y = m + w * (0.72 + i * 0.08);
        g.drawLine(QPointF(m + w * 0.18, y), QPointF(m + w * 0.82, y));
    }
    QFont f;
    f.setBold(true);
    f.setPixelSize(static_cast<int>(lado * (signo.size() > 1 ? 0.26 : 0.42)));
    g.setFont(f);
    g.setPen(color);
    g.drawText(QRectF(m, m + w * 0.08, w, w * 0.58), Qt::AlignCenter, signo);
    return p;
}

}  // namespace tarvesk::ui
