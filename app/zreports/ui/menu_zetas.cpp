#include "menu_zetas.h"

#include "entorno.h"
#include "imprimez.h"
#include "obtener_z.h"
#include "reportes.h"

namespace tarvesk::ui {

void abre_reportes(MenuPrincipal& m) {
    Entorno en = entorno_de(m);
    abre_reportes(en);
}

bool z_al_dia(MenuPrincipal& m) {
    Entorno en = entorno_de(m);
    return zeta_al_dia(en, m.kit.padre);
}

void abre_obtener_z(MenuPrincipal& m) {
    Entorno en = entorno_de(m);
    abre_obtener_z(en);
}

}  // namespace tarvesk::ui
