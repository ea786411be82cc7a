#pragma once
// The check a document passes before anything of it reaches the printer:
// its structure, and every field against what the configured family's
// library takes. Each family's rules stand beside its translation.
#include <cstddef>
#include <string>
#include <vector>

#include "comun/estado.h"
#include "printing/documento.h"
#include "printing/familias.h"
#include "printing/resultado.h"  // Reparo: a refused line and why

namespace tarvesk {

struct Verificacion {
    std::vector<Reparo> rechazos;  // any: the document is refused, nothing is sent
    std::vector<Reparo> avisos;    // prints, but is probably a mistake (unknown tag, unknown item
                                   // marker, line of no known kind, text after the closing)
    bool aceptado() const { return rechazos.empty(); }
};

// Checks the document lines (as imported: cp1252) for the family before any
// row reaches the printer.
Verificacion verifica_documento(const Estado& e, const DescriptorFamilia& familia,
                                const std::vector<std::string>& lineas);
// The same for a caller that has the lines normalised already:
// `normalizadas[i]` is normaliza(lineas[i]).
Verificacion verifica_documento(const Estado& e, const DescriptorFamilia& familia,
                                const std::vector<std::string>& lineas,
                                const std::vector<std::string>& normalizadas);

// "Línea 3 (<RENGLON>...): motivo", or the reason alone for the whole document.
std::string describe(const Reparo& r);

// What a field must hold.
enum class Forma {
    cantidad,         // a number greater than zero, up to three decimals; a sign is ignored
    precio,           // whole or with exactly two decimals, digits only
    precio_positivo,  // the same, greater than zero
    digitos,          // a whole amount: digits only
    digitos_o_nada,   // the same, or absent or empty (zero)
    fecha,            // DD/MM/AAAA, a day of the calendar
    fecha_sin_29_02,  // the same, but never the 29th of February
    hora,             // HHMM or HH:MM
};

// One field of one line kind. A closing's fields are checked only when the
// family closes that line with DIVISAS.
struct ReglaCampo {
    Clase clase;
    const char* etiqueta;  // "<MONTO "
    Forma forma;
    // The room the family's row has for the value (a member of its Anchos;
    // 0 there: not limited), and how many of those characters a
    // well-formed value takes.
    std::size_t Anchos::*ancho = nullptr;
    std::size_t (*largo)(std::string_view valor) = nullptr;
    long long maximo = 0;  // the largest value the library takes (0: any)
};

struct ReglasFamilia {
    bool divisas_gana;  // a closing with both <FIN> and <DIVISAS closes with DIVISAS
    std::vector<ReglaCampo> campos;
};

extern const ReglasFamilia reglas_pnp;
extern const ReglasFamilia reglas_factory;
extern const ReglasFamilia reglas_dornix;

// Size limits of a document, from `tarvesk.ini` of the installation
// (`documento_max_lineas`, `documento_max_bytes`).
struct Limites {
    std::size_t lineas = 1000;
    std::size_t bytes = 256 * 1024;
};
Limites limites_documento(const Estado& e);

}  // namespace tarvesk
