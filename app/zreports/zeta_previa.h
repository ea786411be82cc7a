#pragma once
// The Z-required rule where nobody can be asked: when a Z report is due,
// it is printed before the waiting document, which is left untouched.
#include <string>

#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/tablas.h"
#include "printing/motor.h"
#include "printing/sesion.h"

namespace tarvesk {

// True when the document may go: no Z was due, or the due Z printed now.
// False, with the reason in `motivo`, when a Z is due and did not print.
bool zeta_previa(Estado& e, Tablas& t, Sesion& s, Reloj& r, Pantalla& p, std::string& motivo);

}  // namespace tarvesk
