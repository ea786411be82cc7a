#pragma once
// The main window's menu entries 1 and 2 and its Z-due check, over what the
// main window lends.
#include "monitor/ui/menu.h"

namespace tarvesk::ui {

void abre_reportes(MenuPrincipal& m);
void abre_obtener_z(MenuPrincipal& m);
bool z_al_dia(MenuPrincipal& m);

}  // namespace tarvesk::ui
