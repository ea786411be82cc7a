#include "obtener_z.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "icono.h"
#include "uikit/ui/qtexto.h"
#include "zreports/rango.h"

namespace tarvesk::ui {

using namespace std::chrono_literals;

obtener_z::obtener_z(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Obtener Reportes Z"), padre),
      en_(en),
      avisos_(en.kit, this, AvisosFormulario::Mensajes::f_mmm),
      obtencion_(en.kit.estado, en.tablas, avisos_, en.kit.reloj),
      familia_(familia_de(en.kit.estado)) {
    setObjectName("obtener_z");
    avisos_.al_estado = [this](const std::string& t) { estado(t); };

    auto* capas = capas_de(cuerpo());

    auto* caja_estado = new QGroupBox(QStringLiteral("ESTADO DEL PROCESO"), cuerpo());
    auto* ce = new QVBoxLayout(caja_estado);
    estado_ = new QLabel(caja_estado);
    estado_->setObjectName("estado");
    estado_->setWordWrap(true);
    estado_->setMinimumHeight(34);
    ce->addWidget(estado_);
    capas->addWidget(caja_estado);

    auto* medio = new QHBoxLayout;
    panel_ = new PanelImpresoraQt(QStringLiteral("Impresora Fiscal"), cuerpo());
    medio->addWidget(panel_, 1);
    OpcionesBoton op;
    obtener_ = new boton_cmd_img(icono_hoja(72, "Z", QColor(0x1d, 0x5f, 0xc2)),
                                 QStringLiteral("Obtener ZETA(S)"),
                                 QStringLiteral("Obtener la información de los Reportes Z de la "
                                                "impresora fiscal"),
                                 op, cuerpo());
    obtener_->setObjectName("obtener");
    obtener_->setMinimumSize(150, 120);
    medio->addWidget(obtener_);
    capas->addLayout(medio);

    auto* rango_caja = new QGroupBox(QStringLiteral("Rango de Números de Reportes Z"), cuerpo());
    auto* rg = new QHBoxLayout(rango_caja);
    desde_ = spinner_z("desde", rango_caja);
    hasta_ = spinner_z("hasta", rango_caja);
    rg->addWidget(new QLabel(QStringLiteral("Desde:"), rango_caja));
    rg->addWidget(desde_);
    rg->addSpacing(20);
    rg->addWidget(new QLabel(QStringLiteral("Hasta:"), rango_caja));
    rg->addWidget(hasta_);
    rg->addStretch(1);
    capas->addWidget(rango_caja);

    auto* dest_caja = new QGroupBox(QStringLiteral("  Ubicación del resultado"), cuerpo());
    auto* dg = new QHBoxLayout(dest_caja);
    destino_ = new QLineEdit(dest_caja);
    destino_->setObjectName("destino");
    destino_->setMinimumWidth(360);
    auto* cambiar = new QPushButton(QStringLiteral("Cambiar Carpeta"), dest_caja);
    cambiar->setObjectName("cambiar");
    cambiar->setAutoDefault(false);
    dg->addWidget(destino_, 1);
    dg->addWidget(cambiar);
    capas->addWidget(dest_caja);

    tras_imprimir_ = new Pulso(
        en.kit.reloj, 50ms, [this] { procesa(); }, this);

    connect(desde_, &QSpinBox::editingFinished, this, &obtener_z::sale_desde);
    connect(hasta_, &QSpinBox::editingFinished, this, &obtener_z::sale_hasta);
    connect(destino_, &QLineEdit::editingFinished, this, &obtener_z::sale_destino);
    connect(cambiar, &QPushButton::clicked, this, &obtener_z::cambia_carpeta);
    connect(obtener_, &boton_cmd_img::clicked, this, &obtener_z::obtiene);

    // Opening: the printer's panel and whether it may be read at all.
    AperturaZ apertura;
    if (familia_)
        apertura = apertura_obtener_z(lee_impresora(en), *familia_, en.kit.estado.c_num_rif);
    else
        apertura.estado = aviso_familia_desconocida(en.kit.estado.c_modelo);
    panel_->muestra(apertura.panel);
    estado_inicial_ = apertura.estado;
    estado(apertura.estado);
    obtener_->setEnabled(apertura.puede_obtener);
    en.tablas.abrir("ztrama" + en.kit.estado.c_latrama);
    obtencion_.abre_destino();
    destino_->setText(qs(obtencion_.destino()));
}

void obtener_z::estado(const std::string& texto) {
    estado_->setText(qs(texto));
    estado_->repaint();
}

RangoZ obtener_z::rango() const {
    return {desde_->value(), hasta_->value()};
}

void obtener_z::sale_desde() {
    RangoZ r = rango();
    tarvesk::sale_desde(r, ultima_z_de(cp(panel_->ultima_zeta->text())));
    desde_->setValue(r.desde);
    hasta_->setValue(std::clamp(r.hasta, 1, 4000));
}

void obtener_z::sale_hasta() {
    RangoZ r = rango();
    tarvesk::sale_hasta(r, ultima_z_de(cp(panel_->ultima_zeta->text())));
    hasta_->setValue(r.hasta);
}

void obtener_z::sale_destino() {
    obtencion_.sale_destino(cp(destino_->text()));
    destino_->setText(qs(obtencion_.destino()));
}

void obtener_z::cambia_carpeta() {
    destino_->setText(elige_carpeta(this, QStringLiteral("Carpeta"),
                                    QStringLiteral("Seleccione la carpeta del resultado"),
                                    destino_->text()));
    destino_->setFocus();
}

void obtener_z::obtiene() {
    if (!familia_ || !obtencion_.obtiene(rango(), *familia_)) return;
    pendiente_ = true;
    {
        // The setting is read when the button is pressed: a change made
        // meanwhile counts. It holds for this fetch's printing run only.
        struct Restaura {
            bool& sw;
            bool antes;
            ~Restaura() { sw = antes; }
        } restaura{en_.kit.estado.swsinpausas, en_.kit.estado.swsinpausas};
        restaura.sw = restaura.antes || zetas_sin_pausas(en_.kit.estado);
        en_.imprimir();
    }
    // The parse pass runs once the printing form has handed the focus back.
    tras_imprimir_->arranca();
}

void obtener_z::procesa() {
    tras_imprimir_->para();
    if (!pendiente_ || !familia_) return;
    pendiente_ = false;
    resultado_ = obtencion_.procesa(rango(), *familia_, cp(panel_->equipo->text()));
}

void abre_obtener_z(Entorno& en) {
    if (!familia_para_z(en.kit.estado, en.kit.avisos)) return;
    obtener_z f(en, en.kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
