#include "imprimir_ticket.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <cstdio>

#include "uikit/ui/estilo.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

namespace {

// Paper of a fiscal printer's roll: narrow, monospaced, slightly warm white.
QFrame* rollo(QWidget* padre, std::array<QLabel*, lineas_tira>& lineas) {
    auto* papel = new QFrame(padre);
    papel->setObjectName("papel");
    papel->setStyleSheet(
        "#papel { background: #fffdf4; border: 1px solid #c9c2a8; border-radius: 2px; }"
        "#papel QLabel { font-family: 'DejaVu Sans Mono', monospace; font-size: 11px;"
        " color: #2b2b2b; background: transparent; }");
    auto* v = new QVBoxLayout(papel);
    v->setContentsMargins(14, 8, 14, 8);
    v->setSpacing(0);
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        auto* l = new QLabel(papel);
        l->setObjectName(QStringLiteral("tira_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        l->setFixedHeight(15);
        l->setMinimumWidth(330);
        lineas[i] = l;
        v->addWidget(l);
    }
    return papel;
}

}  // namespace

imprimir_ticket::imprimir_ticket(Kit& kit, QWidget* padre)
    : Dialogo(QStringLiteral("Imprimiendo documento fiscal"), padre),
      kit_(kit),
      arranque_(
          kit.reloj, 500ms,
          [this] {
              if (al_arrancar_) al_arrancar_();
          },
          this) {
    setObjectName("imprimir_ticket");
    auto* g = new QGridLayout(cuerpo());
    g->setContentsMargins(16, 12, 16, 12);
    g->setHorizontalSpacing(14);
    titulo_ = new QLabel(cuerpo());
    titulo_->setObjectName("titulo");
    titulo_->setStyleSheet("font-size: 20px; font-weight: bold; color: #233a56;");
    estado_ = new QLabel(cuerpo());
    estado_->setObjectName("estado");
    estado_->setStyleSheet("font-size: 15px; color: #1d5fc2;");
    contador_ = new QLabel(cuerpo());
    contador_->setObjectName("contador");
    contador_->setStyleSheet("font-size: 28px; font-weight: bold; color: #2e9d4f;");
    ayuda_ = new QLabel(cuerpo());
    ayuda_->setObjectName("ayuda");
    ayuda_->setStyleSheet("color: #5b6670;");
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(titulo_);
    izquierda->addSpacing(8);
    izquierda->addWidget(new QLabel(QStringLiteral("Estado:"), cuerpo()));
    izquierda->addWidget(estado_);
    izquierda->addSpacing(8);
    izquierda->addWidget(new QLabel(QStringLiteral("Comando:"), cuerpo()));
    izquierda->addWidget(contador_);
    izquierda->addStretch(1);
    izquierda->addWidget(ayuda_);
    g->addLayout(izquierda, 0, 0);
    g->addWidget(rollo(cuerpo(), tira_), 0, 1);
    setMinimumWidth(640);
}

void imprimir_ticket::titulo(const std::string& texto) {
    titulo_->setText(qs(texto));
}
void imprimir_ticket::estado(const std::string& texto) {
    estado_->setText(qs(texto));
}
void imprimir_ticket::contador(const std::string& texto) {
    contador_->setText(qs(texto));
}
void imprimir_ticket::ayuda(const std::string& texto) {
    ayuda_->setText(qs(texto));
}
void imprimir_ticket::tira(const Tira& lineas) {
    for (std::size_t i = 0; i < lineas.size(); ++i) tira_[i]->setText(qs(lineas[i]));
}
void imprimir_ticket::anota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", utf8_de_1252(texto).c_str());
}

void imprimir_ticket::imprime(Tablas& t, Sesion& s) {
    MotorImpresion corrida(kit_.estado, t, s, kit_.reloj, *this);
    corrida.abre();
    al_arrancar_ = [&] {
        arranque_.para();
        corriendo_ = true;
        corrida.corre();
        corriendo_ = false;
        accept();
    };
    arranque_.arranca();
    exec();
    arranque_.para();
    al_arrancar_ = nullptr;
    corrida.cierra();
}

void imprimir_ticket::reject() {
    // Once the run has started it cannot be interrupted.
    if (corriendo_) return;
    Dialogo::reject();
}

void abre_imprimir_ticket(Kit& kit, Tablas& t, Sesion& s) {
    imprimir_ticket f(kit, kit.padre);
    f.imprime(t, s);
}

}  // namespace tarvesk::ui
