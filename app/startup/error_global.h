#pragma once
// The text of the global error dialog "TOME NOTA POR FAVOR", and the
// deployment's support and vendor texts it and the main window show.
#include <string>

#include "comun/cp1252.h"
#include "comun/estado.h"

namespace tarvesk {

struct ErrorGlobal {
    int numero = 0;
    std::string mensaje;  // the error's own text
    std::string linea;    // what was running when it happened
    int numero_linea = 0;
    std::string procedimiento;  // the window or routine
    std::string area;           // alias of the current table; "" when none
};

// Settings of the deployment (installation file).
struct DatosSoporte {
    // None until the shop sets them (tarvesk-cli configurar or tarvesk.ini).
    std::string telefono;
    std::string mensajeria;
    std::string fabricante;
    std::string web;
    std::string credito;
    std::string contacto1;
    std::string contacto2;
};

DatosSoporte lee_datos_soporte(const Estado& e);

// The nine lines, separated by CR.
std::string texto_error_global(const ErrorGlobal& err, const DatosSoporte& soporte);

}  // namespace tarvesk
