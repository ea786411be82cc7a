#pragma once
// The main menu's entries 1, 2 and 4 open forms of their own libraries, and
// the monitor asks the Z forms whether a Z report is due before it imports a
// document. The program hands the main window one table of them, every entry
// filled: a program without a form's library does not link.
#include <functional>

#include "data/tablas.h"
#include "printing/sesion_impresora.h"
#include "uikit/ui/kit.h"

namespace tarvesk::ui {

// What the main window lends the forms its menu opens: its tables, its bound
// printer session, the printing form over the lines left in `fiscal`, and
// the users form of the login's windows.
struct MenuPrincipal {
    Kit& kit;
    Tablas& tablas;
    SesionImpresora* sesion;  // null when no family could be bound
    std::function<void()> imprime;
    std::function<void()> usuarios;
};

struct Formularios {
    using Abre = void (*)(MenuPrincipal&);
    using Consulta = bool (*)(MenuPrincipal&);
    Formularios(Abre reportes, Abre obtener_z, Abre opciones, Consulta z_al_dia)
        : reportes(reportes), obtener_z(obtener_z), opciones(opciones), z_al_dia(z_al_dia) {}

    Abre reportes;   // "1. Reportes Fiscales": the reports menu `reportes`
    Abre obtener_z;  // "2. Obtener Datos Z de la Impresora Fiscal": `obtener_z`
    Abre opciones;   // "4. Opciones y parámetros del Sistema": `opciones_fiscal`
    // False while a Z report is due and the operator has not printed it (the
    // document then waits in its folder).
    Consulta z_al_dia;
};

}  // namespace tarvesk::ui
