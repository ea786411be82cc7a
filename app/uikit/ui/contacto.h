#pragma once
// The support-contact window: the vendor's contact lines, closed by its title bar.
#include "dialogo.h"
#include "kit.h"

namespace tarvesk::ui {

class contacto : public Dialogo {
    Q_OBJECT
  public:
    contacto(const DatosContacto& datos, QWidget* padre = nullptr);
};

}  // namespace tarvesk::ui
