// The main window's menu entry 4. While the main window is open it lends its
// tables, session and printing form; without it the forms bind their own.
#include "monitor/ui/menu.h"
#include "opciones_fiscal.h"

namespace tarvesk::ui {

// Weak, so a program without the main window's library still links.
MenuPrincipal* menu_principal() __attribute__((weak));

void abre_opciones(Kit& kit) {
    if (menu_principal && menu_principal()) {
        MenuPrincipal& m = *menu_principal();
        Entorno en{m.kit, m.tablas, m.sesion, m.imprime};
        abre_opciones(en);
        return;
    }
    EntornoPropio propio(kit);
    abre_opciones(propio.entorno);
}

}  // namespace tarvesk::ui
