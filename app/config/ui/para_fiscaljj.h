#pragma once
// "Última Impresión": the last print job read-only, what the monitor received
// beside the command made of it, row for row.
#include <QTableWidget>

#include "data/tablas.h"
#include "uikit/ui/dialogo.h"

namespace tarvesk::ui {

class para_fiscaljj : public Dialogo {
    Q_OBJECT
  public:
    explicit para_fiscaljj(Tablas& tablas, QWidget* padre = nullptr);

  private:
    QTableWidget* recibidos_;
    QTableWidget* enviados_;
};

}  // namespace tarvesk::ui
