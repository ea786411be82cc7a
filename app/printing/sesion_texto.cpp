#include "printing/sesion_texto.h"

#include <algorithm>
#include <charconv>

#include "comun/puertos.h"
#include "printing/familias.h"
#include "printing/traza_biblioteca.h"

namespace tarvesk {

namespace {

constexpr int max_argumentos = 8;

// Calls a text operation of `n` arguments; the library keeps the result.
const char* invoca(void* f, int n, char** a) {
    using R = const char*;
    using T = char*;
    switch (n) {
        case 0:
            return reinterpret_cast<R (*)()>(f)();
        case 1:
            return reinterpret_cast<R (*)(T)>(f)(a[0]);
        case 2:
            return reinterpret_cast<R (*)(T, T)>(f)(a[0], a[1]);
        case 3:
            return reinterpret_cast<R (*)(T, T, T)>(f)(a[0], a[1], a[2]);
        case 4:
            return reinterpret_cast<R (*)(T, T, T, T)>(f)(a[0], a[1], a[2], a[3]);
        case 5:
            return reinterpret_cast<R (*)(T, T, T, T, T)>(f)(a[0], a[1], a[2], a[3], a[4]);
        case 6:
            return reinterpret_cast<R (*)(T, T, T, T, T, T)>(f)(a[0], a[1], a[2], a[3], a[4], a[5]);
        case 7:
            return reinterpret_cast<R (*)(T, T, T, T, T, T, T)>(f)(a[0], a[1], a[2], a[3], a[4],
                                                                   a[5], a[6]);
        default:
            return reinterpret_cast<R (*)(T, T, T, T, T, T, T, T)>(f)(a[0], a[1], a[2], a[3], a[4],
                                                                      a[5], a[6], a[7]);
    }
}

bool en_linea(const std::string& ultimo) {
    return ultimo.substr(0, 2) >= "00";
}

unsigned hex(const std::string& s) {
    unsigned v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return r.ec == std::errc() ? v : 0;
}

// Where the counters answer keeps what the reconciliation reads, and the bit
// of status word 1 that says a fiscal document is open.
struct Lectura {
    int estado1, ultima_factura, ultima_nota;
    unsigned bit_abierto;
};
constexpr Lectura lectura_dornix{2, 8, 4, 0x0002};
constexpr Lectura lectura_pnp{1, 10, 5, 0x2000};

}  // namespace

const Operacion* SesionTexto::busca_operacion(std::string_view nombre) {
    for (const Reciente& r : recientes_)
        if (r.op && r.nombre == nombre) return r.op;
    const Operacion* op = v_.busca(nombre);
    if (op) {
        Reciente& r = recientes_[proxima_reciente_++ % recientes_.size()];
        r.nombre = nombre;
        r.op = op;
    }
    return op;
}

std::optional<std::string> SesionTexto::pf(std::string_view nombre,
                                           const std::vector<std::string>& argumentos) {
    const Operacion* op = busca_operacion(nombre);
    if (!op || op->argumentos > max_argumentos) return std::nullopt;
    // The copies side by side in one buffer kept from call to call, each
    // with at least the room a string of its own would give it.
    const auto n = static_cast<std::size_t>(op->argumentos);
    std::size_t donde[max_argumentos] = {}, largo = 0;
    for (std::size_t i = 0; i < n; ++i) {
        donde[i] = largo;
        largo += std::max<std::size_t>((i < argumentos.size() ? argumentos[i].size() : 0) + 1, 16);
    }
    copias_.assign(largo, '\0');
    char* punteros[max_argumentos] = {};
    for (std::size_t i = 0; i < n; ++i) {
        punteros[i] = copias_.data() + donde[i];
        if (i < argumentos.size()) argumentos[i].copy(punteros[i], argumentos[i].size());
    }
    const char* r = nullptr;
    {
        TrazaBiblioteca::Durante traza;
        r = invoca(op->f, op->argumentos, punteros);
    }
    return std::string(r ? r : "");
}

std::optional<std::string> SesionTexto::abre() {
    if (familia_.por_red && !e_.c_ip.empty()) return pf("PFabrepuertoWiFi", {e_.c_ip, e_.c_puerta});
    // The whole port number: COM12 is port 12, never port 2.
    return pf("PFabrepuerto", {prepara_puerto(e_, e_.c_puerto)});
}

bool SesionTexto::f_abrirpuerto() {
    if (pf("PFSerial") == "OK") return true;
    auto primera = abre();
    if (primera == "OK") return true;
    auto cierre = pf("PFcierrapuerto");
    auto segunda = abre();
    if (segunda == "OK") return true;
    error("Error en el estatus de apertura (" + primera.value_or("") + cierre.value_or("") +
          segunda.value_or("") + ")");
    return false;
}

void SesionTexto::f_cerrarpuerto() {
    if (familia_.cierra_puerto) pf("PFcierrapuerto");
}

bool SesionTexto::acepta_estatus(const std::optional<std::string>& r) const {
    if (!r) return false;
    return familia_.estatus_exacto ? *r == "OK" : r->rfind("OK", 0) == 0;
}

bool SesionTexto::f_estatusimpresora() {
    auto r = pf("PFestatus", {familia_.estatus_en_linea});
    return acepta_estatus(r) && en_linea(ultimo());
}

bool SesionTexto::llama(const std::string& operacion, const std::vector<std::string>& argumentos,
                        std::string&) {
    return pf(operacion, argumentos).has_value();
}

// "OK" (Dornix also "OK," and a text) is done. No answer, no connection, a
// frame that did not go or an answer that could not be read ("ER" without a
// code from the driver) did not reach the printer as far as we can tell; any
// other "ER" is the printer's or the library's refusal.
Contestacion SesionTexto::contesta(const std::string& operacion,
                                   const std::vector<std::string>& argumentos, std::string&) {
    auto r = pf(operacion, argumentos);
    if (!r) return {Veredicto::rechazada, operacion + " no disponible en la biblioteca"};
    std::string& t = *r;
    const bool dornix = &familia_ == &familia_dornix;
    if (t == "OK" || (dornix && t.rfind("OK,", 0) == 0)) return {Veredicto::aceptada, std::move(t)};
    if (t.empty() || t == "TO" || t == "NP" || (dornix && t == "ER"))
        return {Veredicto::sin_impresora, std::move(t)};
    return {Veredicto::rechazada, std::move(t)};
}

std::optional<EstadoImpresora> SesionTexto::consulta() {
    if (!acepta_estatus(pf("PFestatus", {"N"}))) return std::nullopt;
    EstadoImpresora r;
    r.texto = ultimo();
    auto campos = parte(r.texto, ',');
    const Lectura& l = &familia_ == &familia_dornix ? lectura_dornix : lectura_pnp;
    std::string palabra = elemento(campos, l.estado1);
    if (palabra.size() == 4) r.documento_abierto = (hex(palabra) & l.bit_abierto) != 0;
    r.ultima_factura = elemento(campos, l.ultima_factura);
    r.ultima_nota = elemento(campos, l.ultima_nota);
    if (auto identidad = lee_estatus(e_, archivo_identidad))
        r.registro = elemento(parte(*identidad, ','), posiciones().registro);
    return r;
}

std::optional<Contestacion> SesionTexto::cancela() {
    if (!vinculada("PFCancelaDoc")) return std::nullopt;
    std::string sin_buffer;
    return contesta("PFCancelaDoc", {"C", ""}, sin_buffer);
}

std::string SesionTexto::ultimo() {
    return pf("PFultimo").value_or("");
}

Posiciones SesionTexto::posiciones() const {
    return familia_.posiciones;
}

bool SesionTexto::escribe_identidad(const std::filesystem::path& archivo) {
    if (pf("PFSerial") != "OK") {
        error("Error obteniendo serial Fiscal");
        return false;
    }
    if (!deja_estatus(archivo, ultimo())) {
        error("Error guardando Datos Maquina Fiscal");
        return false;
    }
    return true;
}

bool SesionTexto::escribe_contadores(const std::filesystem::path& archivo) {
    return acepta_estatus(pf("PFestatus", {"N"})) && deja_estatus(archivo, ultimo());
}

std::vector<std::string> SesionTexto::campos_identidad(const std::string& texto) const {
    return parte(texto, ',');
}

std::vector<std::string> SesionTexto::campos_contadores(const std::string& texto) const {
    return parte(texto, ',');
}

}  // namespace tarvesk
