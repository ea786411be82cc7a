#include "tablero.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <system_error>

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/dbf.h"
#include "monitor/archivo_imprimir.h"
#include "monitor/respuesta.h"
#include "printing/documento.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

std::string hora(Reloj::Instante t) {
    auto f = dbf::fecha_hora_local(t);
    int h = f.hora % 12 == 0 ? 12 : f.hora % 12;
    std::string m = std::to_string(f.minuto);
    return std::to_string(h) + ":" + (m.size() < 2 ? "0" + m : m) + (f.hora < 12 ? " am" : " pm");
}

// The JSON text at j[k], which must open it, as Windows-1252; k is left past
// its closing quote. Plain runs are UTF-8; an escape is one character.
std::optional<std::string> cadena_en(const std::string& j, std::size_t& k) {
    if (k >= j.size() || j[k] != '"') return std::nullopt;
    std::string s, crudo;
    auto vuelca = [&] {
        s += cp1252_de_utf8(crudo);
        crudo.clear();
    };
    for (++k; k < j.size() && j[k] != '"'; ++k) {
        if (j[k] != '\\' || k + 1 >= j.size()) {
            crudo += j[k];
            continue;
        }
        vuelca();
        char c = j[++k];
        unsigned u = 0;
        if (c == 'n')
            s += '\n';
        else if (c == 'r')
            s += '\r';
        else if (c == 't')
            s += '\t';
        else if (c == 'u' && k + 4 < j.size() &&
                 std::from_chars(j.data() + k + 1, j.data() + k + 5, u, 16).ptr ==
                     j.data() + k + 5) {
            s += byte_1252(static_cast<char32_t>(u)).value_or('?');
            k += 4;
        } else
            s += c;
    }
    vuelca();
    if (k >= j.size()) return std::nullopt;  // cut short
    ++k;
    return s;
}

// Where the value of the object's first member `campo` starts; npos if none.
std::size_t valor_de(const std::string& j, const std::string& campo, std::size_t desde = 0) {
    auto k = j.find("\"" + campo + "\":", desde);
    return k == std::string::npos ? k : k + campo.size() + 3;
}

void salta_blancos(const std::string& j, std::size_t& k) {
    while (k < j.size() && (j[k] == ' ' || j[k] == '\n' || j[k] == '\r' || j[k] == '\t')) ++k;
}

// One {"linea":N,"texto":"...","motivo":"..."} at j[k], members in any order.
std::optional<Reparo> reparo_en(const std::string& j, std::size_t& k) {
    if (k >= j.size() || j[k] != '{') return std::nullopt;
    Reparo r;
    for (++k;;) {
        salta_blancos(j, k);
        if (k < j.size() && j[k] == '}') {
            ++k;
            return r;
        }
        auto clave = cadena_en(j, k);
        salta_blancos(j, k);
        if (!clave || k >= j.size() || j[k] != ':') return std::nullopt;
        salta_blancos(j, ++k);
        if (*clave == "linea") {
            auto fin = std::from_chars(j.data() + k, j.data() + j.size(), r.linea);
            if (fin.ec != std::errc()) return std::nullopt;
            k = static_cast<std::size_t>(fin.ptr - j.data());
        } else {
            auto v = cadena_en(j, k);
            if (!v) return std::nullopt;
            if (*clave == "texto") r.texto = std::move(*v);
            if (*clave == "motivo") r.motivo = std::move(*v);
        }
        salta_blancos(j, k);
        if (k < j.size() && j[k] == ',') ++k;
    }
}

std::string campo_de(const std::string& texto, const std::string& campo) {
    auto k = valor_de(texto, campo);
    if (k == std::string::npos) return {};
    auto s = cadena_en(texto, k);  // null, or not a text: blank
    return s.value_or("");
}

std::vector<Reparo> reparos_de(const std::string& j, const std::string& campo) {
    std::vector<Reparo> v;
    auto k = valor_de(j, campo);
    if (k == std::string::npos || k >= j.size() || j[k] != '[') return v;
    for (++k;;) {
        salta_blancos(j, k);
        auto r = reparo_en(j, k);
        if (!r) return v;
        v.push_back(std::move(*r));
        salta_blancos(j, k);
        if (k >= j.size() || j[k] != ',') return v;
        ++k;
    }
}

}  // namespace

void VigiaImpresora::cambia(EnLinea l, Reloj::Instante cuando) {
    if (l == EnLinea::sin_respuesta && linea_ != EnLinea::sin_respuesta) desde_ = cuando;
    if (l != EnLinea::sin_respuesta) desde_.reset();
    linea_ = l;
}

void VigiaImpresora::verificada(bool en_linea, Reloj::Instante cuando) {
    cambia(en_linea ? EnLinea::en_linea : EnLinea::sin_respuesta, cuando);
}

void VigiaImpresora::tic(Tic t, Reloj::Instante cuando) {
    switch (t) {
        case Tic::impreso:
        case Tic::incompleto:  // it answered, refusing a row
            cambia(EnLinea::en_linea, cuando);
            break;
        case Tic::error_puerto:
        case Tic::interrumpido:
            cambia(EnLinea::sin_respuesta, cuando);
            break;
        default:  // nothing asked of the printer this tick
            break;
    }
}

Tablero VigiaImpresora::tablero(Monitor& m, const Estado& e, int segundos_ciclo) const {
    return tablero(documentos_operador(m, e), e, segundos_ciclo);
}

Tablero VigiaImpresora::tablero(const std::vector<DocumentoOperador>& documentos, const Estado& e,
                                int segundos_ciclo) const {
    Tablero t;
    t.linea = linea_;
    if (desde_) t.desde = hora(*desde_);
    std::set<std::string> esperan;
    for (const auto& d : documentos) {
        if (d.estado == EstadoDoc::rechazado) {
            ++t.rechazados;
            continue;
        }
        esperan.insert(d.nombre);
        ++(d.estado == EstadoDoc::incompleto ? t.incompletos : t.interrumpidos);
    }
    for (const auto& n : lista(patron_de(e)))
        if (!esperan.count(n)) ++t.en_cola;
    if (t.interrumpidos + t.incompletos > 0)
        t.accion = "La cola espera su decisión en \"Documentos pendientes\"."_1252;
    else if (linea_ == EnLinea::sin_respuesta)
        t.accion = "Reintenta cada " + std::to_string(segundos_ciclo) +
                   " s; los documentos esperan en la carpeta.";
    return t;
}

std::string Tablero::estado() const {
    std::string s = "Estado: ";
    switch (linea) {
        case EnLinea::en_linea:
            s += "EN LINEA";
            break;
        case EnLinea::sin_respuesta:
            s += "NO DETECTADA";
            if (!desde.empty()) s += " desde las " + desde;
            break;
        case EnLinea::sin_verificar:
            s += "SIN VERIFICAR";
            break;
    }
    if (!accion.empty()) s += "\r" + accion;
    return s;
}

std::string Tablero::cuentas() const {
    return "En cola: " + std::to_string(en_cola) +
           "   Interrumpidos: " + std::to_string(interrumpidos) +
           "   Incompletos: " + std::to_string(incompletos) +
           "   Rechazados: " + std::to_string(rechazados);
}

std::vector<DocumentoOperador> documentos_operador(Monitor& m, const Estado& e) {
    std::vector<DocumentoOperador> v;
    for (const auto& p : m.pendientes())
        v.push_back({p.documento.filename().string(), p.estado, p.desde, p.mensaje, p.motivo,
                     p.documento, reparos_respuesta(ruta_respuesta(p.documento), "rechazos")});
    fs::path rechazados = patron_de(e).carpeta / carpeta_rechazados;
    std::error_code ec;
    std::vector<DocumentoOperador> r;
    for (const auto& f : fs::directory_iterator(rechazados, ec)) {
        std::error_code ec2;
        if (!f.is_regular_file(ec2) || f.path().filename().string().starts_with('.')) continue;
        DocumentoOperador d;
        d.nombre = f.path().filename().string();
        d.estado = EstadoDoc::rechazado;
        d.ruta = f.path();
        // The answer lies beside the watched folder's files, under the name
        // the document had there.
        // Read once: the main window lists these at every poll.
        if (auto texto = lee_archivo(ruta_respuesta(patron_de(e).carpeta / d.nombre))) {
            d.que_paso = campo_de(*texto, "mensaje");
            d.impresora = campo_de(*texto, "impresora");
            d.desde = campo_de(*texto, "fecha");
            d.rechazos = reparos_de(*texto, "rechazos");
        }
        r.push_back(std::move(d));
    }
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.desde > b.desde; });
    v.insert(v.end(), r.begin(), r.end());
    return v;
}

std::string campo_respuesta(const fs::path& respuesta, const std::string& campo) {
    auto texto = lee_archivo(respuesta);
    return texto ? campo_de(*texto, campo) : std::string();
}

std::vector<Reparo> reparos_respuesta(const fs::path& respuesta, const std::string& campo) {
    auto texto = lee_archivo(respuesta);
    return texto ? reparos_de(*texto, campo) : std::vector<Reparo>();
}

}  // namespace tarvesk
