// The Z answer parsers of the three families: one answer file's text read
// through the stand-ins' shipped layouts and through a layout made of the
// input's first bytes, then the invoice ranges over several answers and the
// values as table zetas receives them.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "carpeta.h"
#include "printing/familias.h"
#include "zreports/trama.h"
#include "zreports/tramas_iniciales.h"
#include "zreports/zeta.h"

using namespace tarvesk;

namespace {

std::vector<std::vector<RegistroTrama>> tramas_de_fabrica() {
    std::string error;
    if (!crea_tramas(fuzz::carpeta(), error)) abort();
    std::vector<std::vector<RegistroTrama>> r;
    for (const char* nombre : {"ztramapnp.dbf", "ztramatf.dbf"}) {
        auto t = dbf::Tabla::abre(fuzz::carpeta() / nombre, dbf::Apertura::compartida, error);
        if (!t) abort();
        r.push_back(lee_trama(*t));
    }
    return r;
}

// 22 records of (inicio, largo, vector, tipo) from the input's first 88 bytes.
std::vector<RegistroTrama> trama_de(std::string_view d) {
    std::vector<RegistroTrama> t;
    for (size_t k = 0; k + 4 <= d.size() && t.size() < valores_z; k += 4) {
        const auto b = [&](size_t i) { return static_cast<unsigned char>(d[k + i]); };
        const char* tipo = b(3) % 3 == 0 ? "F" : b(3) % 3 == 1 ? "N" : "C";
        t.push_back(registro_trama("V", b(0) * 2 - 16, b(1) - 8, b(2) - 8, tipo));
    }
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    static const auto fabrica = tramas_de_fabrica();
    std::string_view texto(reinterpret_cast<const char*>(datos), n);
    const auto propia = trama_de(texto);
    const std::vector<RegistroTrama>* tramas[] = {&fabrica[0], &fabrica[1], &propia};
    // Each line is one Z's answer, as successive answer files would be.
    std::vector<std::string_view> respuestas;
    for (size_t desde = 0; desde <= texto.size() && respuestas.size() < 4;) {
        size_t fin = texto.find('\n', desde);
        if (fin == std::string_view::npos) fin = texto.size();
        respuestas.push_back(texto.substr(desde, fin - desde));
        desde = fin + 1;
    }
    for (const auto* t : tramas) {
        const auto& trama = *t;
        for (const DescriptorFamilia* f : {&familia_pnp, &familia_factory, &familia_dornix}) {
            std::vector<RegistroZ> zs;
            int numero = 1;
            for (auto r : respuestas) zs.push_back(lee_zeta(r, trama, *f, "EOA7001234", numero++));
            zs.push_back(lee_zeta(texto, trama, *f, "EOA7001234", 9999));
            rangos_factura(zs);
            for (const auto& z : zs) (void)valores_de(z);
        }
        for (const auto& r : trama) (void)extrae(texto, r, true);
    }
    return 0;
}
