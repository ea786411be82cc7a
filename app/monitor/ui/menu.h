#pragma once
// The main menu's entries 1, 2 and 4 open forms built elsewhere. Each is a
// function the forms' library defines; until it does, the weak default here
// tells the user that the function is not available yet. A library that
// defines them is linked whole into the program (app/programa.cmake), so its
// definitions win over these defaults.
#include <functional>
#include <string>

#include "data/tablas.h"
#include "printing/sesion_impresora.h"
#include "uikit/ui/kit.h"

namespace tarvesk::ui {

// "1. Reportes Fiscales": the reports menu `reportes`.
void abre_reportes(Kit& kit);
// "2. Obtener Datos Z de la Impresora Fiscal": `obtener_z`.
void abre_obtener_z(Kit& kit);
// "4. Opciones y parámetros del Sistema": the options menu `opciones_fiscal`.
void abre_opciones(Kit& kit);

// Asked by the monitor before it imports a picked document: false while a Z
// report is due and the operator has not printed it (the document then waits
// in its folder). The default, with no Z forms in the program, never holds one.
bool z_al_dia(Kit& kit);

// What the main window lends the forms its menu opens: its tables, its bound
// printer session and the printing form over the lines left in `fiscal`.
struct MenuPrincipal {
    Kit& kit;
    Tablas& tablas;
    SesionImpresora* sesion;  // null when no family could be bound
    std::function<void()> imprime;
};
// The main window's while it is open; null otherwise.
MenuPrincipal* menu_principal();
void pon_menu_principal(MenuPrincipal* m);

// The notice of an entry whose form is not in this program yet.
void no_disponible(Kit& kit, const std::string& entrada);

}  // namespace tarvesk::ui
