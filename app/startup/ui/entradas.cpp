#include "entradas.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include "comun/cp1252.h"
#include "dibujos_inicio.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

namespace {

constexpr int ancho_splash = 640, alto_franja = 38;
constexpr int barra_completa = 316;

void pantalla_completa(QDialog* d) {
    d->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    d->setModal(true);
    if (auto* s = QGuiApplication::primaryScreen()) d->setGeometry(s->geometry());
}

// Like exec(), but a window that closed itself while it was being shown (its
// animation may end during the first paint) does not leave a loop waiting.
void modal(QDialog* d) {
    QEventLoop bucle;
    QObject::connect(d, &QDialog::finished, &bucle, &QEventLoop::quit);
    d->show();
    if (d->isVisible()) bucle.exec(QEventLoop::DialogExec);
}

}  // namespace

entra0::entra0(Kit& kit, QWidget* padre)
    : QDialog(padre),
      pulso_(
          kit.reloj, 50ms, [this] { paso(); }, this) {
    setObjectName("entra0");
    setWindowTitle(qs(kit.estado.mi_programa));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(ancho_splash, alto_franja * 10);
    setStyleSheet("background: #0f2238;");
    for (int n = 1; n <= 10; ++n) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("franja%1").arg(n));
        l->setPixmap(
            dibujo_inicio::franja(n, QSize(ancho_splash, alto_franja), qs(kit.estado.mi_programa)));
        // Odd strips wait 400 px to the left of their place, even ones to the right.
        l->setGeometry(n % 2 ? -400 : 400, (n - 1) * alto_franja, ancho_splash, alto_franja);
        franjas_[n - 1] = l;
    }
    if (auto* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
    kit.estado.la_etapa = 1;
}

void entra0::paso() {
    bool movio = false;
    for (int n = 1; n <= 10; ++n) {
        QLabel* l = franjas_[n - 1];
        if (n % 2 && l->x() < 0) {
            l->move(l->x() + 20, l->y());
            movio = true;
        } else if (n % 2 == 0 && l->x() > 1) {
            l->move(l->x() - 20, l->y());
            movio = true;
        }
    }
    if (!movio) {
        pulso_.para();
        accept();
    }
}

void entra0::corre() {
    pulso_.arranca();
    modal(this);
}

entra1::entra1(Kit& kit, std::function<void(int)> etapa, QWidget* padre)
    : QDialog(padre),
      kit_(kit),
      etapa_(std::move(etapa)),
      fundido_(
          kit.reloj, 30ms, [this] { funde(); }, this),
      etapas_(
          kit.reloj, 500ms, [this] { tic(); }, this) {
    setObjectName("entra1");
    setWindowTitle(qs(kit.estado.mi_programa));
    pantalla_completa(this);
    fondo_ = new QLabel(this);
    fondo_->setScaledContents(true);
    texto_ = new QLabel(
        qs("Bienvenido a\r" + kit.estado.mi_programa + "\r" + kit.estado.mi_version), this);
    texto_->setObjectName("bienvenida");
    texto_->setAlignment(Qt::AlignCenter);
    QFont f = texto_->font();
    f.setPixelSize(44);
    f.setBold(true);
    texto_->setFont(f);
    texto_->setStyleSheet("color: rgb(0,0,0); background: transparent;");
    kit.estado.la_etapa = 1;
}

void entra1::resizeEvent(QResizeEvent*) {
    fondo_->setGeometry(rect());
    fondo_->setPixmap(dibujo_inicio::fondo(size()));
    texto_->setGeometry(rect());
}

void entra1::funde() {
    gris_ = std::min(255, gris_ + 5);
    texto_->setStyleSheet(
        QStringLiteral("color: rgb(%1,%1,%1); background: transparent;").arg(gris_));
    if (gris_ >= 255) {
        fundido_.para();
        etapas_.arranca();
    }
}

void entra1::tic() {
    int e = kit_.estado.la_etapa;
    if (e == 1) {
        texto_->hide();
        etapa_(1);
    } else if (e == 2) {
        etapa_(2);
    } else if (e >= 4) {
        etapas_.para();
        accept();
    }
}

int entra1::corre() {
    fundido_.arranca();
    modal(this);
    return kit_.estado.la_etapa;
}

entra2::entra2(Kit& kit, const std::string& fabricante, QWidget* padre)
    : QDialog(padre),
      kit_(kit),
      movimiento_(
          kit.reloj, 20ms, [this] { mueve(); }, this),
      progreso_(
          kit.reloj, 8ms, [this] { crece(); }, this),
      fundido_(
          kit.reloj, 30ms, [this] { desvanece(); }, this) {
    setObjectName("entra2");
    setWindowTitle(qs(kit.estado.mi_programa));
    pantalla_completa(this);
    fondo_ = new QLabel(this);
    fondo_->setScaledContents(true);
    imagen_ = new QLabel(this);
    imagen_->setObjectName("imagen");
    imagen_->setFixedSize(180, 180);
    imagen_->setPixmap(dibujo_inicio::cargando(180, 0));
    titulo_ = new QLabel(qs(kit.estado.miproyecto), this);
    titulo_->setObjectName("proyecto");
    titulo_->setAlignment(Qt::AlignCenter);
    titulo_->setStyleSheet(
        "color: white; font-size: 34px; font-weight: bold; background: transparent;");
    pie_ = new QLabel(
        qs("Versión: "_1252 + kit.estado.mi_version + "\rDiseñado por:\r"_1252 + fabricante), this);
    pie_->setObjectName("pie");
    pie_->setAlignment(Qt::AlignCenter);
    pie_->setStyleSheet("color: #cfe3f5; font-size: 16px; background: transparent;");
    cargando_ = new QLabel(QStringLiteral("Cargando el Sistema..."), this);
    cargando_->setObjectName("cargando");
    cargando_->setAlignment(Qt::AlignCenter);
    cargando_->setStyleSheet("color: white; font-size: 15px; background: transparent;");
    cargando_->hide();
    barra_ = new QWidget(this);
    barra_->setObjectName("barra");
    barra_->setStyleSheet("background: rgba(255,255,255,40); border-radius: 4px;");
    relleno_ = new QWidget(barra_);
    relleno_->setObjectName("progreso");
    relleno_->setStyleSheet("background: #2e9d4f; border-radius: 4px;");
    barra_->hide();
}

void entra2::resizeEvent(QResizeEvent*) {
    fondo_->setGeometry(rect());
    fondo_->setPixmap(dibujo_inicio::fondo(size()));
    if (!colocado_) coloca();
}

// Title and lower text start over the picture, and part from there.
void entra2::coloca() {
    colocado_ = true;
    QPoint c = rect().center();
    imagen_->move(c.x() - 90, c.y() - 90);
    titulo_->setGeometry(0, imagen_->y() + 40, width(), 50);
    pie_->setGeometry(0, imagen_->y() + 30, width(), 80);
    cargando_->setGeometry(0, imagen_->y() + imagen_->height() + 100, width(), 24);
    barra_->setGeometry((width() - barra_completa) / 2, cargando_->y() + 30, barra_completa, 10);
    relleno_->setGeometry(0, 0, 0, 10);
}

void entra2::mueve() {
    imagen_->setPixmap(dibujo_inicio::cargando(180, ++fase_ / 3));
    const int arriba = imagen_->y(), abajo = imagen_->y() + imagen_->height();
    bool titulo = arriba - titulo_->y() < 80;
    bool pie = pie_->y() < abajo;
    if (!titulo && !pie) {
        movimiento_.para();
        cargando_->show();
        barra_->show();
        progreso_.arranca();
        return;
    }
    titulo_->move(titulo_->x(), titulo_->y() - 2);
    if (pie) pie_->move(pie_->x(), pie_->y() + 2);
}

void entra2::crece() {
    relleno_->resize(std::min(barra_completa, relleno_->width() + 4), relleno_->height());
    if (relleno_->width() >= barra_completa) {
        progreso_.para();
        fundido_.arranca();
    }
}

void entra2::desvanece() {
    opacidad_ = std::max(5, opacidad_ - 10);
    setWindowOpacity(opacidad_ / 255.0);
    if (opacidad_ <= 5) {
        fundido_.para();
        accept();
    }
}

int entra2::ancho_barra() const {
    return relleno_->width();
}

void entra2::corre() {
    kit_.estado.la_etapa = 0;
    if (!colocado_) coloca();
    movimiento_.arranca();
    modal(this);
    kit_.estado.la_etapa = 2;
}

}  // namespace tarvesk::ui
