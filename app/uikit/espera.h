#pragma once
// The busy wait between printer steps and screen messages.
#include "comun/reloj.h"

namespace tarvesk {

// Returns after `segundos` (fractions allowed; 0 or less returns at once).
// The whole span is waited, also across midnight.
void espera(Reloj& reloj, double segundos);

}  // namespace tarvesk
