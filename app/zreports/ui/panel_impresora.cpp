#include "panel_impresora.h"

#include <QFormLayout>

#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

PanelImpresoraQt::PanelImpresoraQt(const QString& titulo, QWidget* padre)
    : QGroupBox(titulo, padre) {
    setObjectName("panel_impresora");
    auto* f = new QFormLayout(this);
    f->setLabelAlignment(Qt::AlignRight);
    f->setHorizontalSpacing(14);
    setLayout(f);
    equipo = agrega(QStringLiteral("Equipo Fiscal"), "equipo", QStringLiteral("NO CONECTADO"));
    ultima_factura =
        agrega(QStringLiteral("Última Factura"), "ultima_factura", QStringLiteral("No Disponible"));
    ultima_zeta =
        agrega(QStringLiteral("Última Zeta"), "ultima_zeta", QStringLiteral("No Disponible"));
}

QLabel* PanelImpresoraQt::agrega(const QString& etiqueta, const char* nombre,
                                 const QString& valor) {
    auto* v = new QLabel(valor, this);
    v->setObjectName(nombre);
    v->setStyleSheet("font-weight: 600; color: #1d5fc2;");
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QFormLayout*>(layout())->addRow(etiqueta + ":", v);
    return v;
}

void PanelImpresoraQt::muestra(const PanelImpresora& p) {
    equipo->setText(qs(p.registro));
    ultima_factura->setText(qs(p.ultima_factura));
    ultima_zeta->setText(qs(p.ultima_zeta));
}

QLabel* encabezado(const QString& texto, QWidget* padre) {
    auto* l = new QLabel(texto, padre);
    l->setStyleSheet("font-size: 15px; font-weight: 700; color: #233a56;");
    return l;
}

}  // namespace tarvesk::ui
