#include "reportes.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "icono.h"
#include "uikit/ui/qtexto.h"
#include "zeta_anterior.h"
#include "zreports/lineas.h"

namespace tarvesk::ui {

reportes::reportes(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Reportes"), padre), en_(en) {
    setObjectName("reportes");
    auto* capas = capas_de(cuerpo());

    panel_ = new PanelImpresoraQt(QStringLiteral("Estado de la Impresora"), cuerpo());
    fecha_z_ = panel_->agrega(QStringLiteral("Fecha última Z"), "fecha_z",
                              QStringLiteral("No Disponible"));
    capas->addWidget(panel_);

    auto* aviso = new QLabel(QStringLiteral("Verifique que la impresora se encuentre\n"
                                            " encendida y conectada al equipo"),
                             cuerpo());
    aviso->setObjectName("sugerencia");
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setStyleSheet("color: #a15c00; font-weight: 600;");
    capas->addWidget(aviso);

    struct Boton {
        const char* nombre;
        QString texto;
        QString signo;
        QColor color;
    } botones[] = {
        {"reporte_z", QStringLiteral("Reporte &Z"), "Z", QColor(0xb0, 0x2a, 0x2a)},
        {"reporte_x", QStringLiteral("Reporte &X"), "X", QColor(0x1d, 0x5f, 0xc2)},
        {"zetas_anteriores", QStringLiteral("Zetas &Anteriores"), "Z-1", QColor(0x2e, 0x7d, 0x4f)},
    };
    auto* fila = new QHBoxLayout;
    for (const auto& b : botones) {
        auto* p = new QPushButton(QIcon(icono_hoja(40, b.signo, b.color)), b.texto, cuerpo());
        p->setObjectName(b.nombre);
        p->setIconSize(QSize(40, 40));
        p->setMinimumHeight(58);
        p->setAutoDefault(false);
        fila->addWidget(p);
    }
    capas->addLayout(fila);

    // A Z closes the fiscal day for good: one question (No preselected) stands
    // between a stray Enter, click or Alt+Z and the closing.
    connect(findChild<QPushButton*>("reporte_z"), &QPushButton::clicked, this, [this] {
        if (en_.kit.avisos.pregunta(en_.kit.estado.c_aviso, msg_confirma_z))
            reporte(linea_reporte_z);
    });
    connect(findChild<QPushButton*>("reporte_x"), &QPushButton::clicked, this,
            [this] { reporte(linea_reporte_x); });
    connect(findChild<QPushButton*>("zetas_anteriores"), &QPushButton::clicked, this,
            [this] { abre_zeta_anterior(en_); });

    // Filled at opening only: after a job the panel shows what was read then.
    if (const DescriptorFamilia* familia = familia_de(en.kit.estado)) {
        auto m = apertura_reportes(lee_impresora(en), *familia, en.tablas, en.kit.avisos,
                                   en.kit.estado.c_aviso);
        panel_->muestra(m.panel);
        fecha_z_->setText(qs(m.fecha_ultima_z));
    }
}

void reportes::reporte(const char* linea) {
    if (pon_en_fiscal(en_.tablas, {linea})) en_.imprimir();
}

void abre_reportes(Entorno& en) {
    if (!familia_para_z(en.kit.estado, en.kit.avisos)) return;
    reportes f(en, en.kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
