#pragma once
// Pieces the three translations share. Internal to app/printing.
#include <string>
#include <string_view>
#include <vector>

#include "printing/traduccion.h"
#include "printing/verificacion.h"

namespace tarvesk::piezas {

// Substrings by position as document fields are cut: never past the text.
std::string izq(std::string_view s, std::size_t n);
std::string der(std::string_view s, std::size_t n);
std::string medio(std::string_view s, std::size_t desde, std::size_t n);  // desde counts from 1

inline std::string campo(std::string_view etiqueta, const std::string& linea) {
    return f_saca(etiqueta, linea, '>');
}

// The configured footers, trimmed, empty ones left out.
std::vector<std::string> pies(const Estado& e);

// One PFTfiscal row per footer, its source the footer itself.
void pies_pf(const Estado& e, Lote& lote);

// CANTIDAD as its absolute value with three decimals (2 -> 2.000), from the
// line or from the field's value.
std::string cantidad(const std::string& linea);
std::string cantidad_de(std::string_view valor);
inline std::size_t largo_cantidad(std::string_view valor) {
    return cantidad_de(valor).size();
}

// Digits of a number without its leading zeros ("000150" -> 3).
std::size_t cifras(std::string_view digitos);

// ARCHIVO-SALIDA of a Z memory line when it names a plain file; otherwise ""
// and the refusal noted in the batch.
std::string archivo_salida(const std::string& linea, Lote& lote);

// Rows PNP and Dornix build alike: headers (with the credit note's date and
// time already in their family's form), items, information lines, reports
// and reprints. False when the line is of another kind.
bool comun_pf(Clase clase, const std::string& linea, Corrida& c, Lote& lote);
void devolucion_pf(const std::string& linea, std::string fecha, std::string hora, Corrida& c,
                   Lote& lote);

inline const char* const cr = "\r";

}  // namespace tarvesk::piezas
