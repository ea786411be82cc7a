#include "menu.h"

namespace tarvesk::ui {

namespace {
MenuPrincipal* actual = nullptr;
}

MenuPrincipal* menu_principal() {
    return actual;
}
void pon_menu_principal(MenuPrincipal* m) {
    actual = m;
}

void no_disponible(Kit& kit, const std::string& entrada) {
    kit.avisos.aviso(kit.estado.c_aviso1,
                     "La funci\xF3n \"" + entrada +
                         "\" todav\xED"
                         "a no est\xE1 disponible en esta versi\xF3n del sistema.",
                     Icono::informacion);
}

__attribute__((weak)) void abre_reportes(Kit& kit) {
    no_disponible(kit, "Reportes Fiscales");
}
__attribute__((weak)) void abre_obtener_z(Kit& kit) {
    no_disponible(kit, "Obtener Datos Z de la Impresora Fiscal");
}
__attribute__((weak)) bool z_al_dia(Kit&) {
    return true;
}
__attribute__((weak)) void abre_opciones(Kit& kit) {
    no_disponible(kit, "Opciones y par\xE1metros del Sistema");
}

}  // namespace tarvesk::ui
