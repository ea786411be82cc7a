#pragma once
// "Reportes": the fiscal reports menu. It shows the printer's panel with the
// last Z printed through the system, and starts the Z report, the X report
// and the reprint of earlier Zs.
#include <QLabel>

#include "entorno.h"
#include "panel_impresora.h"
#include "uikit/ui/dialogo.h"

namespace tarvesk::ui {

class reportes : public Dialogo {
    Q_OBJECT
  public:
    explicit reportes(Entorno& en, QWidget* padre = nullptr);

  private:
    void reporte(const char* linea);

    Entorno& en_;
    PanelImpresoraQt* panel_;
    QLabel* fecha_z_;
};

void abre_reportes(Entorno& en);

}  // namespace tarvesk::ui
