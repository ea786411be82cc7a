#include "salida2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "dibujos.h"
#include "estilo.h"
#include "uikit/animacion.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

namespace {

constexpr int alto_boton = 75;
constexpr int borde_perilla = 4;

bool es_s(const QKeyEvent* e) {
    return e->key() == Qt::Key_S && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

Interruptor::Interruptor(Reloj& reloj, QWidget* padre)
    : QWidget(padre),
      desliza_(
          reloj, 10ms,
          [this] {
              x_ = acerca(x_, destino(), 1);
              if (x_ == destino()) desliza_.para();
              update();
          },
          this) {
    setObjectName("interruptor");
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    x_ = borde_perilla;
}

// Both sides in one capital letter: "SÍ" beside "NO".
QFont Interruptor::letra() const {
    // Large enough for the accent to read as a capital's, not as an "í".
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(12, height() * 2 / 5));
    return f;
}

QRect Interruptor::zona_texto() const {
    int d = height() - 2 * borde_perilla;
    return si_ ? QRect(12, 0, width() - d - 16, height())
               : QRect(d + 8, 0, width() - d - 20, height());
}

int Interruptor::destino() const {
    return si_ ? width() - height() + borde_perilla : borde_perilla;
}

void Interruptor::cambia() {
    si_ = !si_;
    desliza_.arranca();
    update();
    emit cambiado(si_);
}

void Interruptor::resizeEvent(QResizeEvent*) {
    if (!desliza_.activo()) x_ = destino();
}

void Interruptor::mousePressEvent(QMouseEvent*) {
    setFocus();
    cambia();
}

void Interruptor::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || es_s(e)) {
        cambia();
        return;
    }
    QWidget::keyPressEvent(e);
}

void Interruptor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF pista = QRectF(rect()).adjusted(1, 1, -1, -1);
    qreal r = pista.height() / 2;
    p.setPen(QPen(hasFocus() ? color::barra_azul : QColor(0x7d, 0x87, 0x92), hasFocus() ? 2 : 1));
    p.setBrush(si_ ? color::si : color::no);
    p.drawRoundedRect(pista, r, r);
    p.setFont(letra());
    p.setPen(Qt::white);
    int d = height() - 2 * borde_perilla;
    if (si_)
        p.drawText(zona_texto(), Qt::AlignVCenter | Qt::AlignLeft, texto_si());
    else
        p.drawText(zona_texto(), Qt::AlignVCenter | Qt::AlignRight, texto_no());
    p.setPen(QPen(QColor(0, 0, 0, 40), 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x_, borde_perilla, d, d));
}

salida2::salida2(Kit& kit, QWidget* padre)
    : Dialogo(QStringLiteral("Salida del Sistema"), padre, Barra::sin_entrada),
      kit_(kit),
      crece_(
          kit.reloj, 10ms, [this] { paso_boton(); }, this) {
    setObjectName("salida2");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(24, 18, 24, 18);
    capas->setSpacing(16);

    auto* arriba = new QHBoxLayout;
    arriba->setSpacing(18);
    auto* dibujo = new QLabel(cuerpo());
    dibujo->setPixmap(dibujo::salida(64));
    auto* texto = new QLabel(kit.estado.swsalida ? QStringLiteral("Debe salir del Sistema!!")
                                                 : QStringLiteral("Desea salir?"),
                             cuerpo());
    texto->setObjectName("texto");
    QFont f = texto->font();
    f.setPointSizeF(f.pointSizeF() + 5);
    f.setBold(true);
    texto->setFont(f);
    if (kit.estado.swsalida) texto->setStyleSheet("color: #b3261e;");
    // "Debe salir del Sistema!!" is wider than the room beside the switch.
    texto->setWordWrap(true);
    interruptor_ = new Interruptor(kit.reloj, cuerpo());
    arriba->addWidget(dibujo);
    arriba->addWidget(texto, 1);
    arriba->addWidget(interruptor_);
    capas->addLayout(arriba);

    salir_ = new QPushButton(QStringLiteral("Si, Salir del Sistema"), cuerpo());
    salir_->setObjectName("salir");
    salir_->setAutoDefault(false);
    salir_->setStyleSheet(
        "QPushButton { background: #2e9d4f; color: white; border: 1px solid #237a3d;"
        " border-radius: 6px; font-size: 15px; font-weight: bold; }"
        "QPushButton:hover { background: #35b25a; }");
    salir_->setFixedHeight(0);
    salir_->hide();
    capas->addWidget(salir_);
    capas->addStretch(1);
    auto* pista = new QLabel(QStringLiteral("Pulse S o el interruptor para confirmar"), cuerpo());
    pista->setStyleSheet("color: #5b6673;");
    capas->addWidget(pista);
    // Room for the grown button, so the dialog never jumps; taller when the
    // letters are.
    salir_->setFixedHeight(alto_boton);
    salir_->show();
    setFixedSize(480, std::max(290, sizeHint().height()));
    salir_->hide();
    salir_->setFixedHeight(0);

    connect(interruptor_, &Interruptor::cambiado, this, [this](bool si) {
        if (si) {
            salir_->setFixedHeight(0);
            salir_->show();
            crece_.arranca();
        } else {
            crece_.para();
            salir_->hide();
            salir_->setFixedHeight(0);
        }
    });
    connect(salir_, &QPushButton::clicked, this, [this] {
        kit_.estado.swsalir = interruptor_->si();
        accept();
    });
    interruptor_->setFocus();
}

void salida2::paso_boton() {
    int h = acerca(salir_->height(), alto_boton, 1);
    salir_->setFixedHeight(h);
    if (h == alto_boton) crece_.para();
}

void salida2::keyPressEvent(QKeyEvent* e) {
    if (es_s(e)) {
        interruptor_->cambia();
        return;
    }
    Dialogo::keyPressEvent(e);
}

}  // namespace tarvesk::ui
