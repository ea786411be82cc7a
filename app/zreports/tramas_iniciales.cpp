#include "zreports/tramas_iniciales.h"

#include <array>

#include "data/dbf.h"
#include "data/esquemas.h"
#include "printing/familias.h"

namespace tarvesk {

namespace {

struct Posicion {
    long long inicio, largo, vector;
};

// Where each of the 22 values sits in the families' Z answers (the
// stand-ins of tools/fakes answer the same way): PNP fields 2 (date) and 4 (last invoice), then the
// amounts in fields 6 to 25; The Factory date at 5-10, last invoice at 15-22, then the amounts 13
// digits each from position 31. Both list the amounts in the layout's own order.
Posicion pnp(size_t k) {
    if (k == 0) return {0, 0, 2};
    if (k == 1) return {0, 0, 4};
    return {0, 0, static_cast<long long>(k + 4)};
}

Posicion tf(size_t k) {
    if (k == 0) return {5, 6, 0};
    if (k == 1) return {15, 8, 0};
    return {static_cast<long long>(31 + 13 * (k - 2)), 13, 0};
}

bool escribe(const std::filesystem::path& ruta, Posicion (*posicion)(size_t), std::string& error) {
    const Esquema* ztrama = esquema("ztrama");
    if (!ztrama || ztrama->registros.size() != valores_trama.size()) {
        error = "No se conoce la estructura de la tabla ztrama";
        return false;
    }
    if (!dbf::Tabla::crea(ruta, ztrama->campos, error)) return false;
    auto t = dbf::Tabla::abre(ruta, dbf::Apertura::exclusiva, error);
    if (!t) return false;
    for (size_t k = 0; k < ztrama->registros.size(); ++k) {
        Posicion p = posicion(k);
        dbf::Valores v = ztrama->registros[k];
        std::erase_if(v,
                      [](const auto& par) { return par.first != "nombre" && par.first != "tipo"; });
        v.insert(v.end(), {{"inicio", p.inicio},
                           {"largo", p.largo},
                           {"vector", p.vector},
                           {"oinicio", p.inicio},
                           {"olargo", p.largo},
                           {"ovector", p.vector}});
        if (!t->agrega(v)) {
            error = t->error();
            return false;
        }
    }
    return true;
}

}  // namespace

bool crea_tramas(const std::filesystem::path& carpeta, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    return escribe(carpeta / familia_pnp.trama_z, pnp, error) &&
           escribe(carpeta / familia_factory.trama_z, tf, error);
}

}  // namespace tarvesk
