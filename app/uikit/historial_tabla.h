#pragma once
// The calculator's history kept in table `calculadora` of the data folder,
// one record per evaluated expression, created when missing.
#include "comun/estado.h"
#include "data/tablas.h"
#include "uikit/calculadora.h"

namespace tarvesk {

class HistorialTabla : public HistorialCalculos {
  public:
    explicit HistorialTabla(Tablas& tablas) : tablas_(tablas) {}

    void anade(const std::string& calculo) override;
    std::vector<std::string> lista() override;
    void borra_todo() override;

  private:
    class Apertura;
    // Opens the table (creating it first when missing); false when it cannot
    // be opened, which the table layer has already told the user.
    bool abre();

    Tablas& tablas_;
};

}  // namespace tarvesk
