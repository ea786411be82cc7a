#include "printing/familias.h"

#include "comun/texto.h"
#include "printing/sesion_factory.h"
#include "printing/sesion_texto.h"
#include "printing/verificacion.h"

namespace tarvesk {

namespace {

std::size_t ancho_configurado(double v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

std::string biblioteca_pnp(const Estado&) {
    return "PNPDLL.so";
}
// "1" is USB; serial otherwise.
std::string biblioteca_factory(const Estado& e) {
    return e.c_tipo == "1" ? "tf-ifuu.so" : "tf-ifss.so";
}
std::string biblioteca_dornix(const Estado& e) {
    return e.c_bits32 ? "DN32.so" : "DN64.so";
}

std::unique_ptr<SesionImpresora> sesion_pnp(Estado& e, Avisos& a, Vinculo v) {
    return std::make_unique<SesionTexto>(e, a, std::move(v), familia_pnp);
}
std::unique_ptr<SesionImpresora> sesion_factory(Estado& e, Avisos& a, Vinculo v) {
    return std::make_unique<SesionFactory>(e, a, std::move(v));
}
std::unique_ptr<SesionImpresora> sesion_dornix(Estado& e, Avisos& a, Vinculo v) {
    return std::make_unique<SesionTexto>(e, a, std::move(v), familia_dornix);
}

// A PNP quantity goes out with three decimals in ten characters, a Dornix
// one in nine; The Factory's amounts (hundredths) and quantities
// (thousandths) are as wide as configured, its payments twelve digits. No
// PNP payment is wider than The Factory's; the Dornix one is bounded by the
// driver's integer.
Anchos anchos_pnp(const Estado&) {
    return {10, 0, 12};
}
Anchos anchos_factory(const Estado& e) {
    return {ancho_configurado(e.c_tf_lc), ancho_configurado(e.c_tf_lm), 12};
}
Anchos anchos_dornix(const Estado&) {
    return {9, 0, 0};
}

}  // namespace

const DescriptorFamilia familia_pnp = {
    .numero = "1",
    .nombre = "PNP",
    .biblioteca = &biblioteca_pnp,
    .operaciones = &operaciones_pnp,
    .sesion = &sesion_pnp,
    .de_32_bits = false,
    .por_red = false,
    .cierra_puerto = true,
    .estatus_exacto = true,
    .estatus_en_linea = "W",
    .posiciones = {3, 12, 10},
    .traduce = &pnp,
    .anchos = &anchos_pnp,
    .reglas = reglas_pnp,
    .lee_memoria_z = true,
    .trama_z = "ztramapnp.dbf",
    .zeta_por_comas = true,
    .ancho_numero_z = 4,
    .fecha_z_aammdd = false,
    .tipo_detallado = "D",
    .tipo_resumido = "M",
};

const DescriptorFamilia familia_factory = {
    .numero = "2",
    .nombre = "THE FACTORY",
    .biblioteca = &biblioteca_factory,
    .operaciones = &operaciones_factory,
    .sesion = &sesion_factory,
    .de_32_bits = false,
    .por_red = false,
    .cierra_puerto = false,
    .estatus_exacto = false,
    .estatus_en_linea = "",
    .posiciones = {2, 12, 3},
    .traduce = &factory,
    .anchos = &anchos_factory,
    .reglas = reglas_factory,
    .lee_memoria_z = true,
    .trama_z = "ztramatf.dbf",
    .zeta_por_comas = false,
    .ancho_numero_z = 6,
    .fecha_z_aammdd = false,
    .tipo_detallado = "A",
    .tipo_resumido = "S",
};

const DescriptorFamilia familia_dornix = {
    .numero = "3",
    .nombre = "DORNIX",
    .biblioteca = &biblioteca_dornix,
    .operaciones = &operaciones_dornix,
    .sesion = &sesion_dornix,
    .de_32_bits = true,
    .por_red = true,
    // The driver keeps its connection for the whole run.
    .cierra_puerto = false,
    .estatus_exacto = false,
    .estatus_en_linea = "N",
    // The identity reads "OK", two status words, then the printer's data,
    // whose first field is the registration.
    .posiciones = {4, 10, 8},
    .traduce = &dornix,
    .anchos = &anchos_dornix,
    .reglas = reglas_dornix,
    .lee_memoria_z = false,
    .trama_z = "",
    .zeta_por_comas = false,
    .ancho_numero_z = 6,
    .fecha_z_aammdd = true,
    .tipo_detallado = "D",
    .tipo_resumido = "M",
};

const DescriptorFamilia* familia_de(std::string_view modelo) {
    std::string m = recorta(modelo);
    if (m.empty()) return &familia_dornix;
    for (const DescriptorFamilia* f : {&familia_pnp, &familia_factory, &familia_dornix})
        if (m == f->numero) return f;
    return nullptr;
}

std::string aviso_familia_desconocida(std::string_view modelo) {
    return "El modelo de impresora \"" + recorta(modelo) +
           "\" no es una familia conocida: use 1 (PNP), 2 (THE FACTORY) o 3 (DORNIX) en los "
           "parametros de la impresora; en blanco es DORNIX.";
}

}  // namespace tarvesk
