#include "printing/sesion_factory.h"

#include <algorithm>
#include <charconv>

#include "printing/familias.h"
#include "printing/fila.h"
#include "printing/traza_biblioteca.h"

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

// The error value of a command that never reached the printer, and the status
// of a printer with a fiscal document open.
constexpr std::int32_t error_puerto = 128;
constexpr std::int32_t status_en_documento = 5;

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
    TrazaBiblioteca::Durante traza;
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

Contestacion SesionFactory::contesta(const std::string& operacion,
                                     const std::vector<std::string>& argumentos,
                                     std::string& buffer) {
    status_ = error_ = 0;
    auto r = tf(operacion, argumentos, &buffer);
    if (!r) return {Veredicto::rechazada, operacion + " no disponible en la biblioteca"};
    std::string texto = "resultado " + std::to_string(*r) + ", status " + std::to_string(status_) +
                        ", error " + std::to_string(error_);
    if (*r == 1) return {Veredicto::aceptada, texto};
    // A refusal comes from a printer that is there; one that stopped
    // answering no longer passes its own check either.
    std::int32_t error = error_;
    if ((error & error_puerto) || tf("CheckFprinter", {}) != 1)
        return {Veredicto::sin_impresora, texto};
    return {Veredicto::rechazada, texto};
}

std::optional<EstadoImpresora> SesionFactory::consulta() {
    // Over the connection already open: reopening it would cost a close.
    borra_estatus(e_, archivo_contadores);
    if (!escribe_contadores(ruta(archivo_contadores))) return std::nullopt;
    EstadoImpresora r;
    r.texto = lee_estatus(e_, archivo_contadores).value_or("");
    auto campos = campos_contadores(r.texto);
    r.ultima_factura = elemento(campos, 3);
    // The credit-note counter sits apart in each of the two layouts.
    r.ultima_nota = elemento(campos, campos.size() > 13 ? 7 : 5);
    if (tf("ReadFpStatus", {}) == 1) r.documento_abierto = status_ == status_en_documento;
    if (auto identidad = lee_estatus(e_, archivo_identidad))
        r.registro = elemento(parte(rehace_s5(*identidad), '\n'), 2);
    return r;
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
