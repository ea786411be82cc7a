#pragma once
// The printer panel the Z forms share: registration, last invoice and last Z.
#include <QGroupBox>
#include <QLabel>

#include "zreports/impresora.h"

namespace tarvesk::ui {

class PanelImpresoraQt : public QGroupBox {
    Q_OBJECT
  public:
    explicit PanelImpresoraQt(const QString& titulo, QWidget* padre = nullptr);
    void muestra(const PanelImpresora& p);
    // A further caption row below the three of the printer.
    QLabel* agrega(const QString& etiqueta, const char* nombre, const QString& valor);

    QLabel* equipo;
    QLabel* ultima_factura;
    QLabel* ultima_zeta;
};

// A bold heading line used above the forms' panels.
QLabel* encabezado(const QString& texto, QWidget* padre);

}  // namespace tarvesk::ui
