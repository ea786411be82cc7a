// The three families' translations of any document, with two sets of settings.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "comun/estado.h"
#include "printing/documento.h"
#include "printing/traduccion.h"

using namespace tarvesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    std::string_view texto(reinterpret_cast<const char*>(datos), n);
    const auto crudas = lineas_de(texto);
    static Estado ajustes[2] = {
        [] {
            Estado e;
            e.c_tf_lm = 10;
            e.c_tf_lc = 8;
            e.c_ffecha = "DDMMAAAA";
            e.c_pie1 = "GRACIAS POR SU COMPRA";
            return e;
        }(),
        [] {
            Estado e;
            e.c_dpuntos = true;
            e.c_contribuye = true;
            e.c_ffecha = "AAMMDD";
            return e;
        }(),
    };
    // Every input through the three families, with one of the two settings.
    Estado& e = ajustes[n % 2];
    for (const char* modelo : {"1", "2", "3"}) {
        e.c_modelo = modelo;
        Corrida corrida;
        (void)traduce(crudas, corrida, e);
    }
    return 0;
}
