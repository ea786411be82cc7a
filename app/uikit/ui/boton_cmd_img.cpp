#include "boton_cmd_img.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <algorithm>

namespace tarvesk::ui {

namespace {

const char* transparente =
    "QPushButton { background: transparent; border: none; color: transparent; }";
const char* visible =
    "QPushButton { background: rgba(255,255,255,215); border: 1px solid #1d5fc2;"
    " border-radius: 6px; color: #1d5fc2; font-weight: 600; padding: 2px; }";

// The caption broken into lines no wider than `ancho`, word by word.
QStringList en_lineas(const QString& texto, const QFontMetrics& fm, int ancho) {
    QStringList lineas;
    QString linea;
    for (const QString& palabra : texto.split(' ', Qt::SkipEmptyParts)) {
        QString prueba = linea.isEmpty() ? palabra : linea + ' ' + palabra;
        if (!linea.isEmpty() && fm.horizontalAdvance(prueba) > ancho) {
            lineas << linea;
            linea = palabra;
        } else {
            linea = prueba;
        }
    }
    if (!linea.isEmpty()) lineas << linea;
    return lineas;
}

}  // namespace

boton_cmd_img::boton_cmd_img(const QPixmap& imagen, const QString& etiqueta, const QString& titulo,
                             OpcionesBoton opciones, QWidget* padre)
    : QWidget(padre), original_(imagen), titulo_(titulo), op_(opciones) {
    setObjectName("boton_cmd_img");
    imagen_ = new QLabel(this);
    imagen_->setObjectName("imagen");
    imagen_->setAlignment(Qt::AlignCenter);
    etiqueta_ = new QLabel(etiqueta, this);
    etiqueta_->setObjectName("etiqueta");
    etiqueta_->setAlignment(op_.lado_etiqueta == OpcionesBoton::Lado::abajo
                                ? Qt::AlignHCenter | Qt::AlignTop
                                : Qt::AlignVCenter | Qt::AlignLeft);
    etiqueta_->setWordWrap(true);
    etiqueta_->setVisible(op_.con_etiqueta);
    boton_ = new QPushButton(this);
    boton_->setObjectName("boton");
    boton_->setCursor(Qt::PointingHandCursor);
    boton_->setStyleSheet(transparente);
    boton_->installEventFilter(this);
    if (!op_.titulo_al_pasar) boton_->setToolTip(titulo_);
    connect(boton_, &QPushButton::clicked, this, &boton_cmd_img::clicked);
    acomoda();
}

QSize boton_cmd_img::sizeHint() const {
    QSize img = original_.size().boundedTo(QSize(96, 96));
    if (!op_.con_etiqueta) return img + QSize(8, 8);
    if (op_.lado_etiqueta == OpcionesBoton::Lado::abajo)
        return {std::max(img.width(), 110), img.height() + 30};
    return {img.width() + 130, std::max(img.height(), 40)};
}

void boton_cmd_img::resizeEvent(QResizeEvent*) {
    acomoda();
}

// Image and label share the control; the button lies over everything.
void boton_cmd_img::acomoda() {
    QRect zona = rect();
    QRect img = zona, eti;
    if (op_.con_etiqueta) {
        switch (op_.lado_etiqueta) {
            case OpcionesBoton::Lado::abajo:
                img.setHeight(zona.height() * 7 / 10);
                eti = QRect(0, img.bottom() + 1, zona.width(), zona.height() - img.height());
                break;
            case OpcionesBoton::Lado::derecha:  // label right of the image
                img.setWidth(std::min(zona.height(), zona.width() / 2));
                eti = QRect(img.right() + 6, 0, zona.width() - img.width() - 6, zona.height());
                break;
            case OpcionesBoton::Lado::izquierda:
                img.setLeft(zona.width() - std::min(zona.height(), zona.width() / 2));
                eti = QRect(0, 0, img.left() - 6, zona.height());
                break;
        }
    }
    QSize lado = img.size();
    if (op_.imagen_cuadrada) {
        int m = std::min(lado.width(), lado.height());
        lado = {m, m};
    }
    lado -= QSize(op_.reduce, op_.reduce);
    lado = lado.expandedTo(QSize(1, 1));
    imagen_->setGeometry(img);
    if (!original_.isNull()) {
        Qt::AspectRatioMode modo =
            op_.imagen_ancho && !op_.imagen_cuadrada ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
        if (op_.imagen_ancho) lado.setWidth(img.width() - op_.reduce);
        imagen_->setPixmap(original_.scaled(lado, modo, Qt::SmoothTransformation));
    }
    etiqueta_->setGeometry(eti);
    boton_->setGeometry(zona);
    boton_->raise();
}

void boton_cmd_img::resalta(bool si) {
    resaltado_ = si;
    boton_->setStyleSheet(si ? visible : transparente);
    boton_->setText(si && op_.titulo_al_pasar ? titulo_visible() : QString());
}

// The caption over the whole control: wrapped to its width, and in a smaller
// letter when the lines would not fit its height, so none of it is cut.
QString boton_cmd_img::titulo_visible() {
    boton_->ensurePolished();
    QFont f = boton_->font();
    f.setWeight(QFont::DemiBold);
    const int ancho = boton_->width() - 14, alto = boton_->height() - 8;
    QStringList lineas;
    for (qreal puntos = f.pointSizeF(); puntos >= 6; puntos -= 0.5) {
        f.setPointSizeF(puntos);
        QFontMetrics fm(f);
        lineas = en_lineas(titulo_, fm, ancho);
        bool cabe = lineas.size() * fm.lineSpacing() <= alto;
        for (const QString& l : lineas) cabe = cabe && fm.horizontalAdvance(l) <= ancho;
        if (cabe) break;
    }
    boton_->setFont(f);
    return lineas.join('\n');
}

bool boton_cmd_img::eventFilter(QObject* o, QEvent* e) {
    if (o == boton_) {
        if (e->type() == QEvent::Enter && isEnabled()) resalta(true);
        if (e->type() == QEvent::Leave) resalta(false);
    }
    return QWidget::eventFilter(o, e);
}

void boton_cmd_img::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        // Disabled pictures fade, so the whole control reads as unavailable.
        auto* efecto = new QGraphicsOpacityEffect(imagen_);
        efecto->setOpacity(isEnabled() ? 1.0 : 0.35);
        imagen_->setGraphicsEffect(efecto);
        if (!isEnabled()) resalta(false);
    }
    QWidget::changeEvent(e);
}

}  // namespace tarvesk::ui
