#include "opciones_fiscal.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "comun/cp1252.h"
#include "para_fiscal.h"
#include "para_fiscaljj.h"
#include "uikit/ui/qtexto.h"
#include "zreports/ui/icono.h"

namespace tarvesk::ui {

opciones_fiscal::opciones_fiscal(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Opciones del Sistema"), padre), en_(en) {
    setObjectName("opciones_fiscal");
    auto* capas = capas_de(cuerpo());

    auto* fila = new QHBoxLayout;
    impresora_ = new QPushButton(QIcon(icono_hoja(48, "F", QColor(0x1d, 0x5f, 0xc2))),
                                 QStringLiteral("Impresora y Sistema"), cuerpo());
    impresora_->setObjectName("impresora_sistema");
    auto* usuarios = new QPushButton(QIcon(icono_hoja(48, "U", QColor(0x2e, 0x7d, 0x4f))),
                                     QStringLiteral("Control de Usuarios"), cuerpo());
    usuarios->setObjectName("control_usuarios");
    for (QPushButton* b : {impresora_, usuarios}) {
        b->setIconSize(QSize(48, 48));
        b->setMinimumSize(230, 72);
        b->setAutoDefault(false);
        b->setStyleSheet("QPushButton:hover { background: white; }");
        fila->addWidget(b);
    }
    capas->addLayout(fila);

    auto* empresa = new QGroupBox(QStringLiteral("DATOS DE LA EMPRESA"), cuerpo());
    auto* fe = new QFormLayout(empresa);
    for (auto [etiqueta, nombre, valor] :
         {std::tuple{"EMPRESA:", "empresa", &en.kit.estado.zempresa},
          std::tuple{"R.I.F.:", "rif", &en.kit.estado.zrif}}) {
        auto* caja = new QLineEdit(qs(recorta(*valor)), empresa);
        caja->setObjectName(nombre);
        caja->setReadOnly(true);
        caja->setMinimumWidth(360);
        fe->addRow(QString::fromLatin1(etiqueta), caja);
    }
    capas->addWidget(empresa);

    const DatosContacto& c = en.kit.contacto;
    auto* contacto = new QGroupBox(QStringLiteral("Soporte Técnico"), cuerpo());
    auto* cl = new QVBoxLayout(contacto);
    auto* texto = new QLabel(
        QStringLiteral("<b>Teléfonos:</b> %1<br><b>Horario:</b> %2<br><b>Mensajería:</b> %3<br>"
                       "<b>Web:</b> %4<br><i>%5</i>")
            .arg(qs(c.telefonos).toHtmlEscaped(), qs(c.horario).toHtmlEscaped(),
                 qs(c.mensajeria).toHtmlEscaped(), qs(c.web).toHtmlEscaped(),
                 qs(c.actualizaciones).toHtmlEscaped()),
        contacto);
    texto->setObjectName("contacto");
    texto->setWordWrap(true);
    cl->addWidget(texto);
    capas->addWidget(contacto);

    impresora_->installEventFilter(this);
    connect(impresora_, &QPushButton::clicked, this, &opciones_fiscal::parametros);
    connect(usuarios, &QPushButton::clicked, this, &opciones_fiscal::usuarios);
}

bool opciones_fiscal::eventFilter(QObject* o, QEvent* e) {
    if (o == impresora_) {
        if (e->type() == QEvent::Enter) clics_ = 0;
        if (e->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            if (clics_ > 3)
                ultima_impresion();
            else
                ++clics_;
            return true;
        }
    }
    return Dialogo::eventFilter(o, e);
}

void opciones_fiscal::changeEvent(QEvent* e) {
    Dialogo::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) vuelve();
}

void opciones_fiscal::vuelve() {
    en_.tablas.cierra_todas();
    if (en_.kit.estado.swsalida) {
        reject();
        return;
    }
    clics_ = 0;
}

void opciones_fiscal::parametros() {
    if (!mensaje01(en_.kit, msg_confirma_parametros)) return;
    {
        para_fiscal p(en_, this);
        p.exec();
    }
    vuelve();
}

// The users form lives with the login's windows, which lend it.
void opciones_fiscal::usuarios() {
    if (en_.usuarios)
        en_.usuarios();
    else
        en_.kit.avisos.aviso(en_.kit.estado.c_aviso,
                             "El control de usuarios no está disponible en este programa."_1252,
                             Icono::informacion);
    vuelve();
}

void opciones_fiscal::ultima_impresion() {
    {
        para_fiscaljj v(en_.tablas, this);
        v.exec();
    }
    vuelve();
}

void abre_opciones(Entorno& en) {
    opciones_fiscal f(en, en.kit.padre);
    f.exec();
}

}  // namespace tarvesk::ui
