#pragma once
// The main window's texts that follow rules: the station label, the clock,
// the long date and the rotating information line.
#include <string>

#include "comun/estado.h"
#include "comun/reloj.h"
#include "startup/error_global.h"

namespace tarvesk::ui {

// "{ Estacion: CAJA 2 (007) }" or "{ Equipo Principal }".
std::string etiqueta_estacion(const Estado& e);
// "hh:mm" on a 12-hour clock, and "am"/"pm".
std::string hora_12(Reloj::Instante t);
std::string am_pm(Reloj::Instante t);
// "lunes, 7 de marzo de 2024".
std::string fecha_larga(const Estado& e, Reloj::Instante t);
// Line `n` (1 to 6) of the rotation.
std::string linea_rotacion(int n, const DatosSoporte& s);
// Seconds since local midnight.
int segundo_del_dia(Reloj::Instante t);

}  // namespace tarvesk::ui
