#pragma once
// Whether the installation's printing runs without a window skip the strip's
// display pauses: `sin_pausas=si` in its settings file, for stations where
// nobody watches the strip. The desktop program keeps its pauses.
#include "comun/estado.h"

namespace tarvesk {

bool sin_pausas_instalacion(const Estado& e);

}  // namespace tarvesk
