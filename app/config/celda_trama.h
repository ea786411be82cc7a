#pragma once
// A position typed into a grid of the Z layout editor.
#include <string>

#include "data/tablas.h"

namespace tarvesk {

enum class ColumnaTrama { inicio, largo, vector };

// The values a column takes, as wide as its field: "Inicio" and "Posición"
// 0 to 999, "Longitud" 1 to 99.
constexpr long long maximo_celda(ColumnaTrama c) {
    return c == ColumnaTrama::largo ? 99 : 999;
}
bool valor_admitido(ColumnaTrama c, long long valor);

// Writes the value into record `registro` (from 1) of layout table `tabla`.
// False, leaving the record as it was, when the value is out of range or the
// table could not be written.
bool pon_celda_trama(Tablas& t, const std::string& tabla, int registro, ColumnaTrama c,
                     long long valor);

}  // namespace tarvesk
