#include "printing/sesion_texto.h"

#include "startup/puertos.h"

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

}  // namespace

std::optional<std::string> SesionTexto::pf(std::string_view operacion,
                                           const std::vector<std::string>& argumentos) {
    const Operacion* op = v_.busca(operacion);
    if (!op || op->argumentos > max_argumentos) return std::nullopt;
    std::vector<std::vector<char>> copias(static_cast<size_t>(op->argumentos));
    char* punteros[max_argumentos] = {};
    for (size_t i = 0; i < copias.size(); ++i) {
        const std::string& a = i < argumentos.size() ? argumentos[i] : std::string();
        copias[i].assign(a.begin(), a.end());
        copias[i].push_back('\0');
        punteros[i] = copias[i].data();
    }
    const char* r = invoca(op->f, op->argumentos, punteros);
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
    if (!escribe_estatus(archivo, ultimo())) {
        error("Error guardando Datos Maquina Fiscal");
        return false;
    }
    return true;
}

bool SesionTexto::escribe_contadores(const std::filesystem::path& archivo) {
    return acepta_estatus(pf("PFestatus", {"N"})) && escribe_estatus(archivo, ultimo());
}

std::vector<std::string> SesionTexto::campos_identidad(const std::string& texto) const {
    return parte(texto, ',');
}

std::vector<std::string> SesionTexto::campos_contadores(const std::string& texto) const {
    return parte(texto, ',');
}

}  // namespace tarvesk
