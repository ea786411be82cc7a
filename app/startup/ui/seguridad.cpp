#include "seguridad.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

#include "comun/cp1252.h"
#include "data/dbf.h"
#include "dibujos_inicio.h"
#include "traza.h"
#include "uikit/ui/dibujos.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

bool EnMayusculas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        QString t = k->text();
        if (!t.isEmpty() && t != t.toUpper() && !(k->modifiers() & Qt::ControlModifier)) {
            QKeyEvent mayus(QEvent::KeyPress, k->key(), k->modifiers(), t.toUpper(),
                            k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(o, &mayus);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

seguridad::seguridad(Kit& kit, Tablas& t, const AjustesAcceso& ajustes, QWidget* padre)
    : Dialogo(qs("Seguridad - " + kit.estado.mi_programa), padre),
      kit_(kit),
      acceso_(kit.estado, t, kit.avisos, ajustes),
      pulso_(
          kit.reloj, 100ms, [this] { tic(); }, this) {
    setObjectName("seguridad");
    auto* g = new QGridLayout(cuerpo());
    g->setContentsMargins(0, 0, 14, 10);
    g->setHorizontalSpacing(14);

    auto* version = new LetreroVertical(qs("Ver.: " + kit.estado.mi_version), cuerpo());
    version->setObjectName("version");
    g->addWidget(version, 0, 0, 3, 1);
    auto* imagen = new QLabel(cuerpo());
    imagen->setPixmap(dibujo_inicio::candado(150));
    imagen->setAlignment(Qt::AlignCenter);
    g->addWidget(imagen, 0, 1);
    fecha_ = new QLabel(cuerpo());
    fecha_->setObjectName("fecha");
    fecha_->setAlignment(Qt::AlignCenter);
    fecha_->setStyleSheet("color: #5b6670;");
    g->addWidget(fecha_, 1, 1);

    auto* panel = new QFrame(cuerpo());
    panel->setObjectName("panel");
    panel->setStyleSheet(
        "#panel { background: white; border: 1px solid #9aa8b8; border-radius: 6px; }");
    auto* p = new QGridLayout(panel);
    p->setContentsMargins(16, 14, 16, 14);
    p->addWidget(new QLabel(QStringLiteral("Usuario:"), panel), 0, 0);
    usuarios_ = new QComboBox(panel);
    usuarios_->setObjectName("usuarios");
    usuarios_->setMinimumWidth(230);
    p->addWidget(usuarios_, 1, 0, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("Contrase\u00f1a:"), panel), 2, 0);
    clave_ = new QLineEdit(panel);
    clave_->setObjectName("clave");
    clave_->setEchoMode(QLineEdit::Password);
    clave_->setMaxLength(30);
    clave_->installEventFilter(new EnMayusculas(clave_));
    p->addWidget(clave_, 3, 0, 1, 2);
    auto* confirmar = new QPushButton(QStringLiteral("CONFIRMAR"), panel);
    confirmar->setObjectName("confirmar");
    confirmar->setDefault(true);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), panel);
    cancelar->setObjectName("cancelar");
    p->addWidget(confirmar, 4, 0);
    p->addWidget(cancelar, 4, 1);
    auto* ayuda = new QToolButton(panel);
    ayuda->setObjectName("ayuda");
    ayuda->setIcon(QIcon(dibujo::informacion(22)));
    ayuda->setToolTip(QStringLiteral("Ayuda para el primer ingreso"));
    p->addWidget(ayuda, 0, 1, Qt::AlignRight);
    g->addWidget(panel, 0, 2, 2, 1);

    tiempo_ = new QProgressBar(cuerpo());
    tiempo_->setObjectName("tiempo");
    tiempo_->setRange(0, 1000);
    tiempo_->setValue(1000);
    tiempo_->setTextVisible(false);
    tiempo_->setFixedHeight(6);
    g->addWidget(tiempo_, 2, 1, 1, 2);

    connect(confirmar, &QPushButton::clicked, this, &seguridad::confirmar);
    connect(cancelar, &QPushButton::clicked, this, &seguridad::reject);
    connect(ayuda, &QToolButton::clicked, this, &seguridad::ayuda);
}

bool seguridad::entra() {
    auto nombres = acceso_.abre();
    for (const auto& n : nombres) usuarios_->addItem(qs(n));
    usuarios_->setCurrentIndex(0);
    if (acceso_.automatico()) {
        termina(true);
        return true;
    }
    auto t = kit_.reloj.ahora();
    auto h = dbf::fecha_hora_local(t);
    fecha_->setText(QStringLiteral("%1/%2/%3  %4:%5")
                        .arg(h.fecha.dia, 2, 10, QLatin1Char('0'))
                        .arg(h.fecha.mes, 2, 10, QLatin1Char('0'))
                        .arg(h.fecha.anio)
                        .arg(h.hora % 12 == 0 ? 12 : h.hora % 12, 2, 10, QLatin1Char('0'))
                        .arg(h.minuto, 2, 10, QLatin1Char('0')) +
                    (h.hora < 12 ? " am" : " pm"));
    pulso_.arranca();
    clave_->setFocus();
    traza_arranque("seguridad");
    exec();
    pulso_.para();
    if (!terminado_) termina(false);
    return exito_;
}

void seguridad::confirmar() {
    switch (acceso_.confirma(cp(usuarios_->currentText()), cp(clave_->text()))) {
        case Confirmacion::valida:
            termina(true);
            return;
        case Confirmacion::reinstale:
            f_mmm(kit_, "Reinstale el Sistema por favor...");
            termina(false);
            return;
        case Confirmacion::agotada:
            termina(false);
            return;
        case Confirmacion::invalida:
            clave_->clear();
            [[fallthrough]];
        case Confirmacion::en_blanco:
            clave_->setFocus();
            return;
    }
}

void seguridad::tic() {
    bool fin = acceso_.tic();
    tiempo_->setValue(static_cast<int>((100 - acceso_.lapso()) * 10 + 0.5));
    if (fin) termina(false);
}

void seguridad::ayuda() {
    f_mmm(kit_, "<TITULO Información><MENSAJE Para el primer ingreso use el usuario "_1252 +
                    std::string(usuario_inicial) +
                    " con la contraseña inicial que se definió al instalar el sistema. "_1252
                    "Puede modificar y agregar usuarios en el menú de Opciones.>"_1252);
}

void seguridad::termina(bool exito) {
    if (terminado_) return;
    terminado_ = true;
    exito_ = exito;
    pulso_.para();
    acceso_.termina(exito);
    if (isVisible()) done(exito ? Accepted : Rejected);
}

void seguridad::reject() {
    termina(false);
    Dialogo::reject();
}

}  // namespace tarvesk::ui
