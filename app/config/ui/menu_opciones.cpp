#include "menu_opciones.h"

#include "opciones_fiscal.h"

namespace tarvesk::ui {

void abre_opciones(MenuPrincipal& m) {
    Entorno en = entorno_de(m);
    abre_opciones(en);
}

}  // namespace tarvesk::ui
