#pragma once
// The main window's menu entry 4, over what the main window lends.
#include "monitor/ui/menu.h"

namespace tarvesk::ui {

void abre_opciones(MenuPrincipal& m);

}  // namespace tarvesk::ui
