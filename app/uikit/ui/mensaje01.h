#pragma once
// The notice to be read carefully, accepted only through its own button.
#include "dialogo.h"
#include "kit.h"

namespace tarvesk::ui {

class mensaje01 : public Dialogo {
    Q_OBJECT
  public:
    mensaje01(Kit& kit, const std::string& texto, QWidget* padre = nullptr);
};

}  // namespace tarvesk::ui
