#pragma once
// Calendar arithmetic of the table formats: the Julian day numbers of type T.
#include <cstdint>
#include <utility>

#include "data/dbf.h"

namespace tarvesk::dbf {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
constexpr long long dias_desde_1970(int y, int m, int d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr Fecha fecha_de_dias(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

constexpr long long kJuliano1970 = 2440588;  // Julian day number of 1970-01-01

constexpr bool fecha_valida(const Fecha& f) {
    if (f.anio < 1 || f.anio > 9999 || f.mes < 1 || f.mes > 12 || f.dia < 1) return false;
    const Fecha vuelta = fecha_de_dias(dias_desde_1970(f.anio, f.mes, f.dia));
    return vuelta == f;
}

// Julian day number and milliseconds since midnight of a date-time.
constexpr std::pair<std::uint32_t, std::uint32_t> a_juliano(const FechaHora& f) {
    const long long dia = dias_desde_1970(f.fecha.anio, f.fecha.mes, f.fecha.dia) + kJuliano1970;
    const long long ms = ((f.hora * 60LL + f.minuto) * 60 + f.segundo) * 1000 + f.milisegundo;
    return {static_cast<std::uint32_t>(dia), static_cast<std::uint32_t>(ms)};
}

// A blank date-time for day 0 (blank) or a time past midnight.
constexpr FechaHora de_juliano(std::uint32_t dia, std::uint32_t ms) {
    if (dia == 0 || ms >= 86400000u) return {};
    FechaHora f{fecha_de_dias(static_cast<long long>(dia) - kJuliano1970)};
    f.hora = static_cast<int>(ms / 3600000);
    f.minuto = static_cast<int>(ms / 60000 % 60);
    f.segundo = static_cast<int>(ms / 1000 % 60);
    f.milisegundo = static_cast<int>(ms % 1000);
    return f;
}

}  // namespace tarvesk::dbf
