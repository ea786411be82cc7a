// The main window's menu entries 1 and 2.
#include "entorno.h"
#include "imprimez.h"
#include "monitor/ui/menu.h"
#include "obtener_z.h"
#include "reportes.h"

namespace tarvesk::ui {

void abre_reportes(Kit& kit) {
    con_entorno(kit, [](Entorno& en) { abre_reportes(en); });
}

bool z_al_dia(Kit& kit) {
    bool puede = true;
    con_entorno(kit, [&](Entorno& en) { puede = zeta_al_dia(en, kit.padre); });
    return puede;
}

void abre_obtener_z(Kit& kit) {
    con_entorno(kit, [](Entorno& en) { abre_obtener_z(en); });
}

}  // namespace tarvesk::ui
