#include "calendario2.h"

#include <QVBoxLayout>

namespace tarvesk::ui {

calendario2::calendario2(dbf::Fecha inicial, QWidget* padre)
    : Dialogo(QStringLiteral("Calendario"), padre, Barra::sin_entrada) {
    setObjectName("calendario2");
    auto* capas = new QVBoxLayout(cuerpo());
    capas->setContentsMargins(8, 8, 8, 8);
    calendario_ = new QCalendarWidget(cuerpo());
    calendario_->setObjectName("calendario");
    calendario_->setGridVisible(true);
    calendario_->setFirstDayOfWeek(Qt::Monday);
    calendario_->setLocale(QLocale(QLocale::Spanish, QLocale::Venezuela));
    if (!inicial.vacia())
        calendario_->setSelectedDate(QDate(inicial.anio, inicial.mes, inicial.dia));
    capas->addWidget(calendario_);
    connect(calendario_, &QCalendarWidget::clicked, this, [this](QDate d) {
        elegida_ = {d.year(), d.month(), d.day()};
        accept();
    });
}

dbf::Fecha elige_fecha(dbf::Fecha inicial, QWidget* padre) {
    calendario2 c(inicial, padre);
    c.exec();
    return c.elegida();
}

QString texto_fecha(dbf::Fecha f) {
    if (f.vacia()) return {};
    return QDate(f.anio, f.mes, f.dia).toString(QStringLiteral("dd/MM/yyyy"));
}

dbf::Fecha fecha_de(const QString& texto) {
    QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return {};
    return {d.year(), d.month(), d.day()};
}

}  // namespace tarvesk::ui
