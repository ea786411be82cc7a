#pragma once
// A Z record as table `zetas` holds it, read from one Z answer through the
// active layout, and the invoice range each Z covers.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf.h"
#include "printing/familias.h"
#include "zreports/trama.h"

namespace tarvesk {

// The amount fields of `zetas`, records 3 to 22 of a layout.
extern const std::array<const char*, 20> campos_monto;

struct RegistroZ {
    std::string maquina;
    std::string zeta;  // the Z number, 4 digits
    dbf::Fecha fecha;
    std::string desde, hasta;
    std::array<double, 20> montos{};
};

// The record of Z `numero` from its answer. PNP answers are comma fields,
// the other families' fixed positions.
RegistroZ lee_zeta(std::string_view respuesta, const std::vector<RegistroTrama>& trama,
                   const DescriptorFamilia& familia, const std::string& maquina, int numero);

// Fills `desde` and `hasta` in order: the first record has no `desde`; a Z
// whose last invoice equals the previous one's covers none (both emptied);
// any other starts at the invoice after the previous one's. The value carried
// on is always the one read from the answer.
void rangos_factura(std::vector<RegistroZ>& registros);

// The record as `zetas` field values.
dbf::Valores valores_de(const RegistroZ& r);
// The same into `v`, over what it held.
void valores_en(const RegistroZ& r, dbf::Valores& v);
// The records as a batch of those values, made one at a time.
dbf::Lote lote_de(const std::vector<RegistroZ>& registros);

}  // namespace tarvesk
