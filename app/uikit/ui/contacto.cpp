#include "contacto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "dibujos.h"
#include "qtexto.h"

namespace tarvesk::ui {

contacto::contacto(const DatosContacto& d, QWidget* padre)
    : Dialogo(QStringLiteral("Centro de Soporte"), padre) {
    setObjectName("contacto");
    auto* capas = new QHBoxLayout(cuerpo());
    capas->setContentsMargins(22, 20, 26, 22);
    capas->setSpacing(22);
    auto* dibujo = new QLabel(cuerpo());
    dibujo->setPixmap(dibujo::soporte(96));
    dibujo->setAlignment(Qt::AlignTop);
    capas->addWidget(dibujo);

    auto* panel = new QWidget(cuerpo());
    panel->setObjectName("lineas");
    auto* rejilla = new QGridLayout(panel);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setHorizontalSpacing(14);
    rejilla->setVerticalSpacing(9);
    auto* cabeza = new QLabel(QStringLiteral("Estamos para ayudarle"), panel);
    QFont f = cabeza->font();
    f.setPointSizeF(f.pointSizeF() + 4);
    f.setBold(true);
    cabeza->setFont(f);
    cabeza->setStyleSheet("color: #233a56;");
    rejilla->addWidget(cabeza, 0, 0, 1, 2);

    struct Linea {
        const char* rotulo;
        const std::string& texto;
    } lineas[] = {
        {"Tel\u00e9fonos:", d.telefonos},
        {"Horario:", d.horario},
        {"Mensajer\u00eda:", d.mensajeria},
        {"P\u00e1gina web:", d.web},
        {"Correo:", d.correo},
        {"Empresa:", d.fabricante},
        {"RIF:", d.rif},
    };
    int fila = 1;
    for (const auto& l : lineas) {
        auto* r = new QLabel(QString::fromUtf8(l.rotulo), panel);
        r->setStyleSheet("color: #5b6673; font-weight: 600;");
        auto* t = new QLabel(qs(l.texto), panel);
        t->setTextInteractionFlags(Qt::TextSelectableByMouse);
        t->setWordWrap(true);
        rejilla->addWidget(r, fila, 0, Qt::AlignTop);
        rejilla->addWidget(t, fila, 1);
        ++fila;
    }
    auto* aviso = new QLabel(qs(d.actualizaciones), panel);
    aviso->setObjectName("actualizaciones");
    aviso->setWordWrap(true);
    aviso->setStyleSheet(
        "background: #fff6e0; border: 1px solid #f0c36d; border-radius: 5px; padding: 8px;"
        " color: #6b4d00;");
    rejilla->addWidget(aviso, fila, 0, 1, 2);
    rejilla->setColumnStretch(1, 1);
    capas->addWidget(panel, 1);
    setMinimumWidth(620);
}

}  // namespace tarvesk::ui
