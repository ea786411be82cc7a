#include "zeta_anterior.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "calendario2.h"
#include "uikit/ui/qtexto.h"
#include "zreports/impresora.h"
#include "zreports/reimpresion.h"

namespace tarvesk::ui {

zeta_anterior::zeta_anterior(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Zeta Anterior - Duvuviv Idurar"), padre),
      en_(en),
      avisos_(en.kit, this, AvisosFormulario::Mensajes::caja) {
    setObjectName("zeta_anterior");
    avisos_.al_estado = [this](const std::string& t) {
        estado_->setText(qs(t));
        estado_->repaint();
    };
    auto* capas = capas_de(cuerpo());

    auto* tipo = new QGroupBox(QStringLiteral("Tipo de Reporte"), cuerpo());
    auto* tl = new QHBoxLayout(tipo);
    resumen_ = new QRadioButton(QStringLiteral("Resumen"), tipo);
    resumen_->setObjectName("resumen");
    resumen_->setChecked(true);
    detallado_ = new QRadioButton(QStringLiteral("Detallado"), tipo);
    detallado_->setObjectName("detallado");
    tl->addWidget(resumen_);
    tl->addWidget(detallado_);
    tl->addStretch(1);
    capas->addWidget(tipo);

    auto* rango = new QGroupBox(QStringLiteral("Rango de Reportes Z"), cuerpo());
    auto* g = new QGridLayout(rango);
    g->setHorizontalSpacing(10);
    por_numero_ = new QCheckBox(QStringLiteral("Por Número"), rango);
    por_numero_->setObjectName("por_numero");
    por_numero_->setChecked(true);
    desde_ = spinner_z("desde", rango);
    hasta_ = spinner_z("hasta", rango);
    g->addWidget(por_numero_, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Desde:"), rango), 0, 1, Qt::AlignRight);
    g->addWidget(desde_, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Hasta:"), rango), 0, 4, Qt::AlignRight);
    g->addWidget(hasta_, 0, 5);

    por_fecha_ = new QCheckBox(QStringLiteral("Por Fecha"), rango);
    por_fecha_->setObjectName("por_fecha");
    QString hoy = texto_fecha(dbf::fecha_hora_local(en.kit.reloj.ahora()).fecha);
    fecha_desde_ = new QLineEdit(hoy, rango);
    fecha_desde_->setObjectName("fecha_desde");
    fecha_hasta_ = new QLineEdit(hoy, rango);
    fecha_hasta_->setObjectName("fecha_hasta");
    busca_desde_ = new QPushButton(QStringLiteral("Busca"), rango);
    busca_desde_->setObjectName("busca_desde");
    busca_hasta_ = new QPushButton(QStringLiteral("Busca"), rango);
    busca_hasta_->setObjectName("busca_hasta");
    for (QLineEdit* f : {fecha_desde_, fecha_hasta_}) {
        f->setPlaceholderText(QStringLiteral("DD/MM/AAAA"));
        f->setMaximumWidth(110);
    }
    g->addWidget(por_fecha_, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Desde:"), rango), 1, 1, Qt::AlignRight);
    g->addWidget(fecha_desde_, 1, 2);
    g->addWidget(busca_desde_, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Hasta:"), rango), 1, 4, Qt::AlignRight);
    g->addWidget(fecha_hasta_, 1, 5);
    g->addWidget(busca_hasta_, 1, 6);
    capas->addWidget(rango);

    auto* imprimir = new QPushButton(QStringLiteral("IMPRIMIR ZETA(S)"), cuerpo());
    imprimir->setObjectName("imprimir");
    imprimir->setMinimumHeight(40);
    capas->addWidget(imprimir);

    auto* caja_estado = new QGroupBox(QStringLiteral("ESTADO DEL REPORTE"), cuerpo());
    auto* ce = new QVBoxLayout(caja_estado);
    estado_ = new QLabel(caja_estado);
    estado_->setObjectName("estado");
    estado_->setMinimumHeight(24);
    ce->addWidget(estado_);
    capas->addWidget(caja_estado);

    for (QPushButton* b : {busca_desde_, busca_hasta_, imprimir}) b->setAutoDefault(false);
    connect(por_numero_, &QCheckBox::clicked, this, [this](bool m) { marca(por_numero_, m); });
    connect(por_fecha_, &QCheckBox::clicked, this, [this](bool m) { marca(por_fecha_, m); });
    connect(busca_desde_, &QPushButton::clicked, this, [this] { busca(fecha_desde_); });
    connect(busca_hasta_, &QPushButton::clicked, this, [this] { busca(fecha_hasta_); });
    connect(imprimir, &QPushButton::clicked, this, &zeta_anterior::imprime);
    habilita();
}

// The two kinds of range exclude each other: whatever the user does to one
// box, the other takes the opposite value.
void zeta_anterior::marca(QCheckBox* tocada, bool marcada) {
    QCheckBox* otra = tocada == por_numero_ ? por_fecha_ : por_numero_;
    otra->setChecked(!marcada);
    habilita();
}

void zeta_anterior::habilita() {
    bool numero = por_numero_->isChecked();
    desde_->setEnabled(numero);
    hasta_->setEnabled(numero);
    for (QWidget* w :
         std::initializer_list<QWidget*>{fecha_desde_, fecha_hasta_, busca_desde_, busca_hasta_})
        w->setEnabled(!numero);
}

void zeta_anterior::busca(QLineEdit* caja) {
    dbf::Fecha f = elige_fecha(fecha_de(caja->text()), this);
    if (f.vacia())
        caja->clear();
    else
        caja->setText(texto_fecha(f));
}

void zeta_anterior::imprime() {
    TipoReporte tipo = detallado_->isChecked() ? TipoReporte::detallado : TipoReporte::resumen;
    const std::string desde = cp(fecha_desde_->text()), hasta = cp(fecha_hasta_->text());
    PedidoReimpresion p = por_numero_->isChecked()
                              ? por_numero(desde_->value(), hasta_->value(), tipo)
                              : por_fecha_escrita(desde, hasta, tipo);
    const DescriptorFamilia* familia = familia_para_z(en_.kit.estado, avisos_);
    if (familia &&
        pide_reimpresion(p, *familia, en_.tablas, avisos_, en_.kit.reloj, en_.kit.estado.c_aviso))
        en_.imprimir();
}

void zeta_anterior::done(int r) {
    if (en_.sesion) en_.sesion->f_cerrarpuerto();
    Dialogo::done(r);
}

void abre_zeta_anterior(Entorno& en) {
    if (!familia_para_z(en.kit.estado, en.kit.avisos)) return;
    zeta_anterior f(en, en.kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
