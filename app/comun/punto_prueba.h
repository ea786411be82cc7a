#pragma once
// Named points of a printing run where the kill tests stop the program dead,
// as a power cut would: TARVESK_PARADA="fila:3" kills the process with
// SIGKILL the third time it passes "fila". Without the variable it does
// nothing. Points: reclamo (the claim written), fila (a row's answer back
// from the printer, not yet judged), respuesta (the answer file written),
// registro (one log record appended), registrado (the log complete, the
// file not yet removed).
#include <string_view>

namespace tarvesk {

void punto_de_prueba(std::string_view punto);

}  // namespace tarvesk
