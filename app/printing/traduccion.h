#pragma once
// The families' translations: one normalised document line, the run's flags
// and the settings in, command rows appended. No tables, no printer.
#include <string>
#include <string_view>
#include <vector>

#include "comun/estado.h"
#include "printing/documento.h"
#include "printing/fila.h"

namespace tarvesk {

// Flags of one printing run, reset when it starts.
struct Corrida {
    bool swfactura = false;     // an invoice header was translated
    bool swdevolucion = false;  // a credit-note header was translated
    bool swrepoz = false;       // a Z report was translated
    std::string n_info = "00";  // The Factory's next header or footer text line
};

using Traductor = void (*)(const std::string& linea, Corrida& corrida, const Estado& e, Lote& lote);

void pnp(const std::string& linea, Corrida& corrida, const Estado& e, Lote& lote);
void factory(const std::string& linea, Corrida& corrida, const Estado& e, Lote& lote);
void dornix(const std::string& linea, Corrida& corrida, const Estado& e, Lote& lote);

// Every raw line normalised and, when it starts with "<", translated by the
// configured family's procedure; a family code of no family translates nothing.
Lote traduce(const std::vector<std::string>& crudas, Corrida& corrida, const Estado& e);
// The same from lines already normalised (normaliza of each).
Lote traduce_normalizadas(const std::vector<std::string>& normalizadas, Corrida& corrida,
                          const Estado& e);

// The tax code PNP and Dornix items carry: the tax number, "0" exempt to "4" perceived.
const char* codigo_impuesto(Impuesto i);

// The Factory reads the part paid in bolivars from this field of a DIVISAS line.
inline constexpr std::string_view etiqueta_bolivares = "<BOLIVARES ";

// A Z memory answer may only land as a plain file in the working folder.
bool nombre_simple(std::string_view nombre);

}  // namespace tarvesk
