#pragma once
// The range of Z numbers asked for ("Desde:" and "Hasta:") and the names
// that follow from it.
#include <optional>
#include <string>
#include <string_view>

namespace tarvesk {

struct RangoZ {
    int desde = 1;
    int hasta = 1;
};

// The last Z number the form shows: its numeric value, 0 for "No Disponible".
int ultima_z_de(std::string_view caption);

// Leaving "Desde:": no further than the last Z; "Hasta:" becomes "Desde:" + 30.
void sale_desde(RangoZ& r, int ultima_z);
// Leaving "Hasta:": beyond the last Z it falls back to "Desde:".
void sale_hasta(RangoZ& r, int ultima_z);

// The refusal of a range whose end lies before its start.
std::optional<std::string> revisa_rango(const RangoZ& r);

// The first number fetched: the Z before the range too, to learn where the
// first requested Z's invoices begin.
int primer_numero(const RangoZ& r);

// "Z_" + registration + "_" + first + "_" + last (4 digits each), no blanks;
// characters no file name may hold become "_".
std::string nombre_exportacion(std::string_view maquina, const RangoZ& r);

// The answer file of Z `numero`: z0007.txt.
std::string archivo_respuesta(int numero);

inline constexpr const char* msg_rango_invertido =
    "El valor final no pueder ser menor que el valor inicial.";

}  // namespace tarvesk
