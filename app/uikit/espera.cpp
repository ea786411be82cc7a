#include "espera.h"

#include <cmath>

namespace tarvesk {

void espera(Reloj& reloj, double segundos) {
    if (!(segundos > 0)) return;
    reloj.espera(std::chrono::milliseconds(std::llround(segundos * 1000)));
}

}  // namespace tarvesk
