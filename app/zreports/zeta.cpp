#include "zeta.h"

#include <span>
#include <string_view>
#include <vector>

#include "comun/texto.h"
#include "data/tablas.h"

namespace tarvesk {

const std::array<const char*, 20> campos_monto = {
    "exento",    "ncexento",   "base_a",  "iva_a",  "ncbase_a", "nciva_a",  "base_b",
    "iva_b",     "ncbase_b",   "nciva_b", "base_c", "iva_c",    "ncbase_c", "nciva_c",
    "percibido", "npercibido", "igtf",    "vigtf",  "nc_igtf",  "vnc_igtf"};

RegistroZ lee_zeta(std::string_view respuesta, const std::vector<RegistroTrama>& trama,
                   const DescriptorFamilia& familia, const std::string& maquina, int numero) {
    RegistroZ z;
    z.maquina = maquina;
    z.zeta = ceros(numero, 4);
    const bool comas = familia.zeta_por_comas;
    // A comma-separated answer is split once, not scanned again for each
    // field; the few dozen fields of a printer's answer on the stack.
    std::array<std::string_view, 64> en_pila;
    std::vector<std::string_view> largas;
    std::span<const std::string_view> campos;
    if (comas) {
        if (std::size_t n = por_comas(respuesta, en_pila); n <= en_pila.size()) {
            campos = std::span<const std::string_view>(en_pila.data(), n);
        } else {
            largas = por_comas(respuesta);
            campos = largas;
        }
    }
    auto valor = [&](size_t k) -> std::string_view {
        if (k >= trama.size()) return {};
        return comas ? campo_separado(campos, trama[k].vector)
                     : tramo_fijo_vista(respuesta, trama[k].inicio, trama[k].largo);
    };
    z.fecha = fecha_aammdd(valor(0));
    z.hasta = valor(1);
    for (size_t i = 0; i < z.montos.size(); ++i) z.montos[i] = monto(valor(i + 2));
    return z;
}

void rangos_factura(std::vector<RegistroZ>& registros) {
    std::string anterior;
    for (auto& z : registros) {
        std::string leido = z.hasta;
        if (recorta(anterior).empty()) {
            z.desde.clear();
        } else if (recorta(anterior) == recorta(leido)) {
            z.desde.clear();
            z.hasta.clear();
        } else {
            z.desde = proximo(recorta(anterior));
        }
        anterior = leido;
    }
}

void valores_en(const RegistroZ& r, dbf::Valores& v) {
    v.clear();
    v.reserve(5 + r.montos.size());
    v.emplace_back("maquina", r.maquina);
    v.emplace_back("zeta", r.zeta);
    v.emplace_back("fecha", r.fecha);
    v.emplace_back("desde", r.desde);
    v.emplace_back("hasta", r.hasta);
    for (size_t i = 0; i < r.montos.size(); ++i) v.emplace_back(campos_monto[i], r.montos[i]);
}

dbf::Valores valores_de(const RegistroZ& r) {
    dbf::Valores v;
    valores_en(r, v);
    return v;
}

dbf::Lote lote_de(const std::vector<RegistroZ>& registros) {
    return dbf::Lote(registros.size(),
                     [&registros](std::size_t i, dbf::Valores& v) { valores_en(registros[i], v); });
}

}  // namespace tarvesk
