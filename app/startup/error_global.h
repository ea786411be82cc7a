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

// Settings of the deployment (installation file), with their defaults.
struct DatosSoporte {
    std::string telefono = "(0212) 555-0140";
    std::string mensajeria = "+58 414 555 0123";
    std::string fabricante = "Sistemas del Valle, C.A.";
    std::string web = "https://soporte.example.com";
    std::string credito = "Sistemas del Valle, C.A. - Monitor Fiscal";
    std::string contacto1 = "Soporte: (0212) 555-0140, Lunes a Viernes de 8:00 am a 5:00 pm";
    std::string contacto2 = "Escríbanos a soporte@example.com"_1252;
};

DatosSoporte lee_datos_soporte(const Estado& e);

// The nine lines, separated by CR.
std::string texto_error_global(const ErrorGlobal& err, const DatosSoporte& soporte);

}  // namespace tarvesk
