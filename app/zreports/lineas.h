#pragma once
// The request lines the Z forms write into table `fiscal` for the printing
// engine: Z memory downloads, Z reprints, Z and X reports.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comun/cp1252.h"
#include "data/dbf.h"
#include "printing/familias.h"

namespace tarvesk {

class Tablas;

inline constexpr const char* linea_reporte_z = "<REPORTE-Z>";
inline constexpr const char* linea_reporte_x = "<REPORTE-X>";
// Asked before a Z report is sent from the reports menu.
inline constexpr const char* msg_confirma_z =
    "El Reporte Z cierra el día fiscal. ¿Imprimirlo?"_1252;

// One Z memory download: the number padded to 4 digits for PNP and to 6 for
// the others, the answer file always z + 4 digits.
std::string linea_memoria_z(int numero, const DescriptorFamilia& familia);

enum class TipoReporte { resumen, detallado };

struct PedidoReimpresion {
    bool por_numero = true;
    int desde = 1, hasta = 1;
    dbf::Fecha fecha_desde, fecha_hasta;  // blank when the picker was left with ESC
    TipoReporte tipo = TipoReporte::resumen;
    // A date box's text that is no date (32/13/2026, 1/1): refused with its
    // own message, not taken for an empty box.
    std::string ilegible_desde, ilegible_hasta;
};

PedidoReimpresion por_numero(int desde, int hasta, TipoReporte tipo = TipoReporte::resumen);
PedidoReimpresion por_fecha(dbf::Fecha desde, dbf::Fecha hasta,
                            TipoReporte tipo = TipoReporte::resumen);

// The date boxes as typed, DD/MM/AAAA (blanks around ignored; a blank box is
// an empty date).
PedidoReimpresion por_fecha_escrita(std::string_view desde, std::string_view hasta,
                                    TipoReporte tipo = TipoReporte::resumen);

// The refusal of a request ("El valor final ...", "Las fechas ...", "La fecha
// inicial ..."), or nullopt when it may be sent.
std::optional<std::string> revisa_reimpresion(const PedidoReimpresion& p);

// The Z reprint line. PNP takes 4-digit numbers, DDMMYY dates and M or D; The
// Factory 6-digit numbers, DDMMYY dates and S or A. Dornix gets what its
// library accepts: digit numbers, YYMMDD dates and M or D, as PNP's letters.
std::string linea_reimpresion(const PedidoReimpresion& p, const DescriptorFamilia& familia);

// Empties `fiscal` (every record marked deleted) and appends `lineas`. False
// when the table could not be opened (the table layer has told the user) or
// written.
bool pon_en_fiscal(Tablas& tablas, const std::vector<std::string>& lineas);

}  // namespace tarvesk
