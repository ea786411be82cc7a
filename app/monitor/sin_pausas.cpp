#include "monitor/sin_pausas.h"

#include "comun/ajustes.h"

namespace tarvesk {

bool sin_pausas_instalacion(const Estado& e) {
    return ajuste_si(lee_ajustes(ajustes_instalacion(e)), "sin_pausas");
}

}  // namespace tarvesk
