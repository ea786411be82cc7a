#include "titulo_ventana.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "estilo.h"

namespace tarvesk::ui {

titulo_ventana::titulo_ventana(const QString& titulo, QWidget* padre)
    : QWidget(padre), color_(color::barra) {
    setObjectName("titulo_ventana");
    setFixedHeight(34);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(12, 0, 4, 0);
    caption_ = new QLabel(titulo, this);
    caption_->setObjectName("caption");
    QFont f = caption_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 0.5);
    caption_->setFont(f);
    cierre_ = new QToolButton(this);
    cierre_->setObjectName("cerrar");
    cierre_->setText(QString::fromUtf8("\u2715"));
    cierre_->setToolTip(QStringLiteral("Cerrar (Esc)"));
    cierre_->setFixedSize(30, 26);
    cierre_->setCursor(Qt::PointingHandCursor);
    cierre_->setFocusPolicy(Qt::NoFocus);
    connect(cierre_, &QToolButton::clicked, this, &titulo_ventana::cerrar);
    fila->addWidget(caption_, 1);
    fila->addWidget(cierre_);
    actualiza();
}

void titulo_ventana::pon_titulo(const QString& titulo) {
    caption_->setText(titulo);
}
QString titulo_ventana::titulo() const {
    return caption_->text();
}

void titulo_ventana::pon_color(const QColor& color) {
    color_ = color;
    actualiza();
}

void titulo_ventana::informa_foco(bool si) {
    informa_foco_ = si;
    actualiza();
}

void titulo_ventana::activa(bool activa) {
    activa_ = activa;
    actualiza();
}

void titulo_ventana::actualiza() {
    bool encendida = !informa_foco_ || activa_;
    cierre_->setVisible(encendida);
    caption_->setStyleSheet(QStringLiteral("color: %1;").arg(encendida ? "white" : "#e8ebef"));
    // White under the pointer, as the close control of every window.
    cierre_->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; background: transparent; border: none; border-radius: 4px;"
        " font-size: 14px; font-weight: bold; }"
        "QToolButton:hover { background: white; color: #c62828; }"));
    update();
}

void titulo_ventana::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = (!informa_foco_ || activa_) ? color_ : color::inactiva;
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, c.lighter(118));
    g.setColorAt(1, c);
    p.fillRect(rect(), g);
    p.setPen(c.darker(130));
    p.drawLine(0, height() - 1, width(), height() - 1);
}

void titulo_ventana::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    arrastre_ = true;
    agarre_ = e->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void titulo_ventana::mouseMoveEvent(QMouseEvent* e) {
    if (arrastre_ && (e->buttons() & Qt::LeftButton))
        window()->move(e->globalPosition().toPoint() - agarre_);
}

void titulo_ventana::mouseReleaseEvent(QMouseEvent*) {
    arrastre_ = false;
}

}  // namespace tarvesk::ui
