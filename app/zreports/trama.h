#pragma once
// Z layouts: where each of the 22 Z values sits in a printer's Z answer, and
// reading one value out of an answer through its layout record.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf.h"

namespace tarvesk {

// One record of a layout table; record k describes value k.
struct RegistroTrama {
    std::string nombre;
    int inicio = 0;  // 1-based position in a fixed-position answer; 0 = not read
    int largo = 0;
    int vector = 0;    // 1-based field in a comma-separated answer; 0 = not read
    std::string tipo;  // "F" date YYMMDD, "N" amount in hundredths, else text
    std::string resultado;
    int oinicio = 0, olargo = 0, ovector = 0;
};

inline constexpr int valores_z = 22;

// A record at these places, which are also its initial ones.
RegistroTrama registro_trama(std::string nombre, int inicio, int largo, int vector,
                             std::string tipo);

// Field `numero` (from 1) of `texto` split on commas: "" for 0, "0" beyond the last.
std::string campo_separado(std::string_view texto, int numero);
// The same out of a text already split: `campos` = por_comas(texto), as a
// view into the text (or into a literal).
std::vector<std::string_view> por_comas(std::string_view texto);
// The same into `campos`, as many as fit; how many fields the text has.
std::size_t por_comas(std::string_view texto, std::span<std::string_view> campos);
std::string_view campo_separado(std::span<const std::string_view> campos, int numero);
// `largo` characters from position `inicio` (from 1), shorter or empty at
// the end of the text; "" for position 0.
std::string tramo_fijo(std::string_view texto, int inicio, int largo);
std::string_view tramo_fijo_vista(std::string_view texto, int inicio, int largo);

// The raw value of a record: comma fields (PNP answers and comma samples) or
// fixed positions.
std::string extrae(std::string_view respuesta, const RegistroTrama& r, bool por_comas);

// YYMMDD of the years 2000 to 2099; the blank date when empty or malformed.
dbf::Fecha fecha_aammdd(std::string_view v);
// An amount in hundredths: leading blanks, a sign and digits with an optional
// decimal point are read up to the first other character; nothing read is 0.
double monto(std::string_view v);

// The records of a layout table, in record order.
std::vector<RegistroTrama> lee_trama(dbf::Tabla& tabla);

// Whether a layout can read anything out of a Z answer: it has records, and
// at least one value has a place (a field for comma-separated answers, a
// start for fixed-position ones).
bool trama_con_posiciones(const std::vector<RegistroTrama>& trama, bool por_comas);

}  // namespace tarvesk
