#pragma once
// Every setting the options forms edit, and the company data and printer
// port device the shop sets, as one catalogue: where each is stored, the
// name the forms show it under, and the rule a new value must pass. The
// command line changes settings through it, so its rules are the forms'.
//
//   Configuracion c(estado, tablas, avisos);
//   auto r = c.cambia({{"puerto", "COM12"}, {"rif", "J-31234567-5"}});
//   if (!r.errores.empty()) { /* nothing was changed */ }
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "comun/puertos.h"
#include "config/parametros.h"
#include "data/dbf.h"
#include "data/tablas.h"

namespace tarvesk {

// How a RIF reads: letter V, E, J, P, G or C, eight digits, a check digit.
struct Rif {
    bool forma = false;   // the shape is right
    bool digito = false;  // the check digit agrees with the others
    std::string normal;   // "J-12345678-9" when the shape is right
    char esperado = 0;    // the check digit the others give
};
// Hyphens, blanks and lower case are accepted on the way in.
Rif lee_rif(std::string_view entrada);

// The first RIF in a printer's identity text ("J-31234567-8" or
// "J312345678"), written as a RIF is stored; "" when it holds none.
std::string rif_en(std::string_view texto);

enum class TipoAjuste {
    lista,    // a code from a list ("1 = PNP" ...): the code or the name after "n = "
    puerto,   // COM1 to COM99
    texto,    // up to `largo` characters
    ip,       // empty or a dotted IPv4 address
    puerta,   // empty or a TCP port 1 to 65535
    entero,   // up to `largo` digits, between `minimo` and `maximo`
    decimal,  // up to `largo` digits and two decimals
    logico,   // si/no
    fecha,    // one of the credit-note date layouts
    archivo,  // the watched file's pattern
    cola,     // print queue: si (2) or no (1)
    trama,    // a Z layout of the working folder
    carpeta,  // the main station's folder
    rif,
    dispositivo,  // the device of the configured COMn, kept in tarvesk.ini
    soporte,      // a support text of tarvesk.ini, under its own key
    interruptor,  // si/no of tarvesk.ini, under its own key; no unless set
};

struct Ajuste {
    const char* clave;     // one word, as typed on the command line
    const char* etiqueta;  // as the form shows it, without the colon
    const char* grupo;     // the tab or panel it is on
    Enlace enlace;         // where it is stored ({"", ""} for tarvesk.ini)
    TipoAjuste clase;
    int largo = 0;
    int minimo = 0, maximo = 0;
    std::vector<const char*> items = {};  // TipoAjuste::lista: "1 = PNP", ...
};

const std::vector<Ajuste>& catalogo();

// "32 bits" only means something for a family whose library has a 32-bit
// build (`modelo` as stored): the form shows it only then, and the command
// line changes it only then.
bool admite_32_bits(std::string_view modelo);
// By its key or its label (case and a final colon ignored); nullptr when none.
const Ajuste* busca_ajuste(std::string_view nombre);

class Configuracion {
  public:
    Configuracion(Estado& e, Tablas& t, Avisos& avisos);

    struct Fila {
        const Ajuste* ajuste;
        std::string valor;  // as the form shows it
    };
    // Every setting with its stored value.
    std::vector<Fila> lista();

    struct Resultado {
        std::vector<std::string> errores;  // any: nothing was changed
        std::vector<std::string> avisos;   // stored, but worth a look
        std::vector<std::string> hechos;   // "Puerto de la Impresora: COM12"
        bool no_guardado = false;          // a value passed but could not be written
    };
    // Checks every pair first and stores them only when all pass. A new
    // printer family also takes the family's Z layout, unless one is given.
    Resultado cambia(const std::vector<std::pair<std::string, std::string>>& pares);

  private:
    std::string muestra(const Ajuste& a);

    Estado& e_;
    Tablas& t_;
    Parametros p_;
};

}  // namespace tarvesk
