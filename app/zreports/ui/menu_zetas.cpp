// The main window's menu entries 1 and 2. While the main window is open it
// lends its tables, its bound session and its printing form; without it (a
// program or test that has no main window) the forms bind their own.
#include "entorno.h"
#include "monitor/ui/menu.h"
#include "obtener_z.h"
#include "reportes.h"

namespace tarvesk::ui {

// Weak, so a program without the main window's library still links.
MenuPrincipal* menu_principal() __attribute__((weak));

template <class F>
static void con_entorno(Kit& kit, F&& abre) {
    if (menu_principal && menu_principal()) {
        MenuPrincipal& m = *menu_principal();
        Entorno en{m.kit, m.tablas, m.sesion, m.imprime};
        abre(en);
        return;
    }
    EntornoPropio propio(kit);
    abre(propio.entorno);
}

void abre_reportes(Kit& kit) {
    con_entorno(kit, [](Entorno& en) { abre_reportes(en); });
}

void abre_obtener_z(Kit& kit) {
    con_entorno(kit, [](Entorno& en) { abre_obtener_z(en); });
}

}  // namespace tarvesk::ui
