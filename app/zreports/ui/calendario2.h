#pragma once
// The date picker: a month calendar giving back the day clicked, or the
// blank date when it is left with Escape.
#include <QCalendarWidget>

#include "data/dbf.h"
#include "uikit/ui/dialogo.h"

namespace tarvesk::ui {

class calendario2 : public Dialogo {
    Q_OBJECT
  public:
    explicit calendario2(dbf::Fecha inicial, QWidget* padre = nullptr);
    dbf::Fecha elegida() const { return elegida_; }

  private:
    QCalendarWidget* calendario_;
    dbf::Fecha elegida_;
};

dbf::Fecha elige_fecha(dbf::Fecha inicial, QWidget* padre);

// A date as the date boxes show it, DD/MM/AAAA; "" for the blank date.
QString texto_fecha(dbf::Fecha f);
// What a date box holds; the blank date when it holds no valid date.
dbf::Fecha fecha_de(const QString& texto);

}  // namespace tarvesk::ui
