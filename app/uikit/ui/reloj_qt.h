#pragma once
// The program's clock for the windows: a wait keeps the windows painted (a
// paper strip that moves while the printer works) but delivers no input, no
// timer and nothing else, so no user action slips in between printer steps.
#include "comun/reloj.h"

namespace tarvesk::ui {

class RelojQt : public RelojSistema {
  public:
    void espera(std::chrono::milliseconds ms) override;
};

}  // namespace tarvesk::ui
