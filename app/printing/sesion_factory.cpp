#include "printing/sesion_factory.h"

#include <algorithm>
#include <charconv>

#include "printing/familias.h"
#include "printing/fila.h"

namespace tarvesk {

namespace {

// Characters `desde` to `hasta` (from 1) of an answer; shorter past its end.
std::string_view tramo(std::string_view s, size_t desde, size_t hasta) {
    if (desde > s.size()) return {};
    return s.substr(desde - 1, hasta - desde + 1);
}

std::string une(const std::vector<std::string>& campos) {
    std::string r;
    for (size_t i = 0; i < campos.size(); ++i) r += (i ? "\n" : "") + campos[i];
    return r;
}

std::string_view sin_salto_final(std::string_view s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string anio_de(std::string_view dos) {
    int aa = 0;
    std::from_chars(dos.data(), dos.data() + dos.size(), aa);
    return std::to_string(aa + 2000);
}

using E = std::int32_t*;
using T = char*;

}  // namespace

std::optional<int> SesionFactory::tf(std::string_view operacion,
                                     const std::vector<std::string>& argumentos,
                                     std::string* buffer) {
    const Operacion* op = v_.busca(operacion);
    if (!op) return std::nullopt;
    auto texto = [&](size_t i) {
        std::string a = i < argumentos.size() ? argumentos[i] : std::string();
        std::vector<char> c(a.begin(), a.end());
        c.push_back('\0');
        return c;
    };
    std::vector<char> a0 = texto(0), a1 = texto(1);
    void* f = op->f;
    if (operacion == "OpenFpctrl") return reinterpret_cast<int (*)(T)>(f)(a0.data());
    if (operacion == "CloseFpctrl" || operacion == "CheckFprinter")
        return reinterpret_cast<int (*)()>(f)();
    if (operacion == "ReadFpStatus") return reinterpret_cast<int (*)(E, E)>(f)(&status_, &error_);
    if (operacion == "SendCmd" || operacion == "SendFileCmd")
        return reinterpret_cast<int (*)(E, E, T)>(f)(&status_, &error_, a0.data());
    if (operacion == "UploadReportDin" || operacion == "UploadStatusDin") {
        // The library fills what it is given; it never gets less room than
        // a report needs, whatever the buffer held before.
        std::string vacio;
        std::string& b = buffer ? *buffer : vacio;
        std::vector<char> espacio(std::max(b.size(), largo_buffer) + 1, '\0');
        std::copy(b.begin(), b.end(), espacio.begin());
        int r =
            reinterpret_cast<int (*)(E, E, T, T)>(f)(&status_, &error_, a0.data(), espacio.data());
        espacio.back() = '\0';
        b.assign(espacio.data());
        return r;
    }
    return reinterpret_cast<int (*)(E, E, T, T)>(f)(&status_, &error_, a0.data(), a1.data());
}

Posiciones SesionFactory::posiciones() const {
    return familia_factory.posiciones;
}

bool SesionFactory::f_abrirpuerto() {
    if (tf("OpenFpctrl", {e_.c_puerto}) == 1) return true;
    tf("CloseFpctrl", {});
    if (tf("OpenFpctrl", {e_.c_puerto}) == 1) return true;
    error("Error en el estatus de apertura");
    return false;
}

void SesionFactory::f_cerrarpuerto() {
    tf("CloseFpctrl", {});
}

bool SesionFactory::f_estatusimpresora() {
    return tf("CheckFprinter", {}) == 1;
}

bool SesionFactory::llama(const std::string& operacion, const std::vector<std::string>& argumentos,
                          std::string& buffer) {
    return tf(operacion, argumentos, &buffer).has_value();
}

bool SesionFactory::escribe_identidad(const std::filesystem::path& archivo) {
    if (tf("UploadStatusCmd", {"S5", archivo.string()}) != 1) {
        error("Error obteniendo serial Fiscal");
        return false;
    }
    return true;
}

bool SesionFactory::escribe_contadores(const std::filesystem::path& archivo) {
    return tf("UploadStatusCmd", {"S1", archivo.string()}) == 1;
}

std::vector<std::string> SesionFactory::campos_identidad(const std::string& texto) const {
    return parte(rehace_s5(texto), '\n');
}

std::vector<std::string> SesionFactory::campos_contadores(const std::string& texto) const {
    return parte(rehace_s1(texto), '\n');
}

std::string rehace_s5(std::string_view s5) {
    s5 = sin_salto_final(s5);
    return une({std::string(tramo(s5, 3, 13)), std::string(tramo(s5, 14, 23)),
                std::string(tramo(s5, 24, 27)), std::string(tramo(s5, 28, 31)),
                std::string(tramo(s5, 32, 35)), std::string(tramo(s5, 38, 41))});
}

std::string rehace_s1(std::string_view s1) {
    s1 = sin_salto_final(s1);
    auto t = [&](size_t a, size_t b) { return std::string(tramo(s1, a, b)); };
    std::vector<std::string> c = {
        t(3, 4), t(5, 19) + "," + t(20, 21), t(22, 29), t(30, 34), t(35, 42), t(43, 47)};
    if (s1.size() > 110) {
        c.insert(c.end(), {t(48, 55), t(56, 60), t(61, 68), t(69, 73), t(74, 77), t(78, 81),
                           t(82, 92), t(93, 102), t(105, 106) + ":" + t(107, 108),
                           t(109, 110) + "/" + t(111, 112) + "/" + anio_de(tramo(s1, 113, 114))});
    } else {
        c.insert(c.end(),
                 {t(52, 55), t(56, 66), t(67, 76), t(77, 78), t(89, 96), t(48, 51), t(97, 101)});
    }
    return une(c);
}

}  // namespace tarvesk
