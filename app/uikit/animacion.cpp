#include "animacion.h"

#include <algorithm>
#include <cstdlib>

namespace tarvesk {

int acerca(int actual, int destino, int minimo) {
    int resta = destino - actual;
    if (resta == 0) return actual;
    int paso = std::max(std::abs(resta) / 6, minimo);
    if (paso >= std::abs(resta)) return destino;
    return actual + (resta > 0 ? paso : -paso);
}

int sube(int top, int final_top, int minimo) {
    return top - std::max(final_top / 6, minimo);
}

}  // namespace tarvesk
