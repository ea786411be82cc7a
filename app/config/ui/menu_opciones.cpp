// The main window's menu entry 4.
#include "monitor/ui/menu.h"
#include "opciones_fiscal.h"

namespace tarvesk::ui {

void abre_opciones(Kit& kit) {
    con_entorno(kit, [](Entorno& en) { abre_opciones(en); });
}

}  // namespace tarvesk::ui
