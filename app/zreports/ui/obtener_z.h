#pragma once
// "Obtener Reportes Z": the Z records of a range of numbers read out of the
// printer's memory, parsed through the active layout and exported as a table
// and a spreadsheet. The form turns its controls into calls of ObtencionZ.
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "entorno.h"
#include "panel_impresora.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/dialogo.h"
#include "uikit/ui/pulso.h"
#include "zreports/obtencion.h"

namespace tarvesk::ui {

class obtener_z : public Dialogo {
    Q_OBJECT
  public:
    explicit obtener_z(Entorno& en, QWidget* padre = nullptr);
    ~obtener_z() override { suelta_senales(this); }

    // A parse pass waits for the form to get the focus back.
    bool pendiente() const { return pendiente_; }
    const ResultadoZ& resultado() const { return resultado_; }

  private:
    void estado(const std::string& texto);
    void sale_desde();
    void sale_hasta();
    void sale_destino();
    void cambia_carpeta();
    void obtiene();
    void procesa();
    RangoZ rango() const;

    Entorno& en_;
    AvisosFormulario avisos_;
    ObtencionZ obtencion_;
    const DescriptorFamilia* familia_;  // nullptr: no known family, nothing is read
    std::string estado_inicial_;
    PanelImpresoraQt* panel_;
    QLabel* estado_;
    boton_cmd_img* obtener_;
    QSpinBox* desde_;
    QSpinBox* hasta_;
    QLineEdit* destino_;
    Pulso* tras_imprimir_;
    bool pendiente_ = false;
    ResultadoZ resultado_;
};

void abre_obtener_z(Entorno& en);

}  // namespace tarvesk::ui
