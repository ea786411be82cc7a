#include "imprimez.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "zreports/lineas.h"
#include "zreports/zeta_requerida.h"

namespace tarvesk::ui {

namespace {

QDateTime qt_de(const dbf::FechaHora& f) {
    return QDateTime(QDate(f.fecha.anio, f.fecha.mes, f.fecha.dia),
                     QTime(f.hora, f.minuto, f.segundo));
}

}  // namespace

imprimez::imprimez(Entorno& en, QWidget* padre)
    : Dialogo(QStringLiteral("Reporte Z requerido"), padre), en_(en) {
    setObjectName("imprimez");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(22, 14, 22, 18);
    capas->setSpacing(10);

    auto* titulo = new QLabel(QStringLiteral("Lea con detenimiento"), cuerpo());
    titulo->setObjectName("encabezado");
    titulo->setStyleSheet("font-size: 18px; font-weight: 700; color: #b02a2a;");
    auto* texto = new QLabel(QStringLiteral("\nEs necesario Imprimir un Reporte Z\npara emitir "
                                            "Facturas.\nVerifique que la impresora se\nencuentre "
                                            "encendida\ny conectada al equipo"),
                             cuerpo());
    texto->setObjectName("texto");
    texto->setAlignment(Qt::AlignCenter);
    texto->setStyleSheet("font-size: 14px; font-weight: 600;");
    auto* nota = new QLabel(
        QStringLiteral(
            "Puede actualizar la fecha y hora correcta del útimo Reporte Z. Despues de "
            "emitir el Reporte Z o Verificar la fecha y la hora del último reporte Z, el "
            "documento enviado se emitirá automáticamente."),
        cuerpo());
    nota->setObjectName("nota");
    nota->setWordWrap(true);
    nota->setMaximumWidth(440);

    fecha_ = new QDateTimeEdit(cuerpo());
    fecha_->setObjectName("fecha");
    fecha_->setDisplayFormat(QStringLiteral("dd/MM/yyyy hh:mm:ss AP"));
    fecha_->setCalendarPopup(true);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir Reporte &Z"), cuerpo());
    imprimir->setObjectName("imprimir_z");
    imprimir->setMinimumHeight(40);
    auto* verificar =
        new QPushButton(QStringLiteral("Verificar fecha y hora del último Reporte Z"), cuerpo());
    verificar->setObjectName("verificar");
    for (QPushButton* b : {imprimir, verificar}) b->setAutoDefault(false);

    capas->addWidget(titulo, 0, Qt::AlignCenter);
    capas->addWidget(texto);
    capas->addWidget(nota);
    capas->addWidget(fecha_);
    capas->addWidget(imprimir);
    capas->addWidget(verificar);

    en.tablas.abrir("ximpresora");
    dbf::FechaHora f;
    if (auto* x = en.tablas.tabla("ximpresora"); x && x->primero()) f = x->fecha_hora("fecha");
    fecha_->setDateTime(f.vacia() ? qt_de(dbf::fecha_hora_local(en.kit.reloj.ahora())) : qt_de(f));

    connect(fecha_, &QDateTimeEdit::editingFinished, this, &imprimez::guarda_fecha);
    connect(imprimir, &QPushButton::clicked, this, &imprimez::imprime_z);
    connect(verificar, &QPushButton::clicked, this, [this] {
        guarda_fecha();
        accept();
    });
}

void imprimez::guarda_fecha() {
    dbf::Tabla* x = en_.tablas.tabla("ximpresora");
    if (!x && en_.tablas.abrir("ximpresora")) x = en_.tablas.tabla("ximpresora");
    if (!x || !x->primero()) return;
    QDateTime q = fecha_->dateTime();
    dbf::FechaHora f{{q.date().year(), q.date().month(), q.date().day()},
                     q.time().hour(),
                     q.time().minute(),
                     q.time().second(),
                     0};
    if (!x->reemplaza("fecha", f))
        en_.kit.avisos.aviso(en_.kit.estado.c_aviso, "No se pudo guardar la fecha: " + x->error(),
                             Icono::alto);
}

void imprimez::imprime_z() {
    if (!pon_en_fiscal(en_.tablas, {linea_reporte_z})) return;
    en_.imprimir();
    accept();
}

void imprimez::done(int r) {
    en_.tablas.cierra_todas();
    Dialogo::done(r);
}

bool zeta_al_dia(Entorno& en, QWidget* principal) {
    if (!zeta_requerida(en.kit.estado, en.tablas, en.kit.reloj)) return true;
    pon_en_fiscal(en.tablas, {});
    if (principal) principal->showMaximized();
    return abre_imprimez(en);
}

bool abre_imprimez(Entorno& en) {
    {
        imprimez f(en, en.kit.padre);
        f.exec();
    }
    return !zeta_requerida(en.kit.estado, en.tablas, en.kit.reloj);
}

}  // namespace tarvesk::ui
