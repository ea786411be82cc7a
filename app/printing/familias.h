#pragma once
// What differs between the three printer families, one description each:
// everything else asks the family it was given. The family of an
// installation is its `modelo` ("1", "2", "3"; blank is Dornix).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "printing/familia.h"
#include "printing/sesion_impresora.h"
#include "printing/traduccion.h"

namespace tarvesk {

struct ReglasFamilia;  // the checks before paper (printing/verificacion.h)

// Characters a field of the family's rows takes; 0 where nothing limits it.
struct Anchos {
    std::size_t cantidad = 0;  // as the row carries it
    std::size_t monto = 0;
    std::size_t divisas = 0;  // a closing's foreign-currency and bolivar amounts
};

struct DescriptorFamilia {
    const char* numero;  // in `ximpresora.modelo`
    const char* nombre;  // as users see it (`c_nomimpre`)

    // Binding: the library file for these settings, the operations bound
    // from it, and the session over them.
    std::string (*biblioteca)(const Estado& e);
    const std::vector<Firma>& (*operaciones)();
    std::unique_ptr<SesionImpresora> (*sesion)(Estado& e, Avisos& avisos, Vinculo v);
    bool de_32_bits;  // `c_bits32` picks a 32-bit build of its library

    // The text session (PNP and Dornix) differs in these.
    bool por_red;                  // `c_ip` set: opened by network address
    bool cierra_puerto;            // the connection is closed after each use
    bool estatus_exacto;           // the status answer is exactly "OK", not "OK,..."
    const char* estatus_en_linea;  // PFestatus argument of the on-line check
    Posiciones posiciones;         // registration and counters in the status arrays

    // Documents: the translation, the widths of its fields and the checks
    // made before anything is sent.
    Traductor traduce;
    Anchos (*anchos)(const Estado& e);
    const ReglasFamilia& reglas;

    // Z reports.
    bool lee_memoria_z;          // the Z records can be read out of fiscal memory
    const char* trama_z;         // file of the Z layout made for its answers ("" none)
    bool zeta_por_comas;         // a Z answer's values are separated by commas
    int ancho_numero_z;          // digits of a Z number in report lines
    bool fecha_z_aammdd;         // Z reprint dates as YYMMDD, else DDMMYY
    const char* tipo_detallado;  // <TIPO ...> of a detailed reprint
    const char* tipo_resumido;
};

extern const DescriptorFamilia familia_pnp;
extern const DescriptorFamilia familia_factory;
extern const DescriptorFamilia familia_dornix;

// The family of a stored `modelo` (blanks ignored, blank is Dornix);
// nullptr for any other text.
const DescriptorFamilia* familia_de(std::string_view modelo);
inline const DescriptorFamilia* familia_de(const Estado& e) {
    return familia_de(e.c_modelo);
}

// The message shown wherever a `modelo` of no known family is refused.
std::string aviso_familia_desconocida(std::string_view modelo);

}  // namespace tarvesk
