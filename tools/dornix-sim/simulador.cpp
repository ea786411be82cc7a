#include "simulador.h"

#include <charconv>
#include <sstream>

namespace dornix {

namespace {

int entero(const std::string& s, int si_no) {
    int v = si_no;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

std::vector<std::string> partes(const std::string& s) {
    std::vector<std::string> p;
    std::string x;
    std::istringstream in(s);
    while (std::getline(in, x, ':')) p.push_back(x);
    return p;
}

}  // namespace

std::optional<Falla> lee_falla(const std::string& texto) {
    const auto p = partes(texto);
    if (p.empty()) return std::nullopt;
    auto arg = [&](size_t i, int si_no) { return i < p.size() ? entero(p[i], si_no) : si_no; };
    Falla f;
    const std::string& n = p[0];
    if (n == "ocupada") {
        f.tipo = TipoFalla::ocupada;
        f.ms = arg(1, 3000);
    } else if (n == "sin_respuesta") {
        f.tipo = TipoFalla::sin_respuesta;
    } else if (n == "partida") {
        f.tipo = TipoFalla::partida;
        f.trozos = arg(1, 3);
        f.ms = arg(2, 300);
    } else if (n == "basura") {
        f.tipo = TipoFalla::basura;
    } else if (n == "primero_ff") {
        f.tipo = TipoFalla::primero_ff;
    } else if (n == "sin_etx") {
        f.tipo = TipoFalla::sin_etx;
    } else if (n == "suma_tarde") {
        f.tipo = TipoFalla::suma_tarde;
        f.ms = arg(1, 400);
    } else if (n == "error") {
        f.tipo = TipoFalla::error;
        if (p.size() > 1) f.codigo = p[1];
        if (p.size() > 2) {
            unsigned v = 0;
            std::from_chars(p[2].data(), p[2].data() + p[2].size(), v, 16);
            f.estado2 = uint16_t(v);
        }
    } else {
        return std::nullopt;
    }
    if (f.trozos < 1) f.trozos = 1;
    return f;
}

std::string nombre_falla(const Falla& f) {
    switch (f.tipo) {
        case TipoFalla::ocupada:
            return "ocupada:" + std::to_string(f.ms);
        case TipoFalla::sin_respuesta:
            return "sin_respuesta";
        case TipoFalla::partida:
            return "partida:" + std::to_string(f.trozos) + ":" + std::to_string(f.ms);
        case TipoFalla::basura:
            return "basura";
        case TipoFalla::primero_ff:
            return "primero_ff";
        case TipoFalla::sin_etx:
            return "sin_etx";
        case TipoFalla::suma_tarde:
            return "suma_tarde:" + std::to_string(f.ms);
        case TipoFalla::error:
            return "error:" + f.codigo;
    }
    return "";
}

void Simulador::falla_siguiente(Falla f) {
    std::lock_guard<std::mutex> l(m_);
    fallas_.push_back(std::move(f));
}

std::vector<Trozo> Simulador::responde(const Peticion& p, int bytes) {
    std::lock_guard<std::mutex> l(m_);
    std::vector<Trozo> t;
    if (fallas_.empty()) {
        const std::string r = imp_.atiende(p);
        if (!r.empty()) t.push_back({0, r});
    } else {
        const Falla f = fallas_.front();
        fallas_.pop_front();
        t = con_falla(p, f);
    }
    return a_ritmo(std::move(t), bytes);
}

std::vector<Trozo> Simulador::con_falla(const Peticion& p, const Falla& f) {
    const std::string nombre = nombre_falla(f);
    if (f.tipo == TipoFalla::error) {
        Falta falta{f.codigo.c_str(), f.estado2};
        return {{0, imp_.rechaza(p, falta, nombre)}};
    }
    const std::string r = imp_.atiende(p, nombre);
    if (r.empty()) return {};
    const int64_t ms = int64_t(f.ms) * 1000;
    switch (f.tipo) {
        case TipoFalla::ocupada: {
            std::vector<Trozo> t;
            for (int64_t en = 0; en < ms; en += 500'000) t.push_back({en, std::string(1, DC2)});
            t.push_back({ms, r});
            return t;
        }
        case TipoFalla::sin_respuesta:
            return {};
        case TipoFalla::partida: {
            std::vector<Trozo> t;
            const size_t n = size_t(f.trozos), paso = (r.size() + n - 1) / n;
            for (size_t i = 0; i * paso < r.size(); ++i)
                t.push_back({int64_t(i) * ms, r.substr(i * paso, paso)});
            return t;
        }
        case TipoFalla::basura:
            return {{0, f.basura + r}};
        case TipoFalla::primero_ff:
            return {{0, "\xFF" + r}};
        case TipoFalla::sin_etx:
            return {{0, r.substr(0, r.size() - 5)}};
        case TipoFalla::suma_tarde:
            return {{0, r.substr(0, r.size() - 4)}, {ms, r.substr(r.size() - 4)}};
        case TipoFalla::error:
            break;
    }
    return {{0, r}};
}

// On a real line the request itself takes its bytes' time before the printer
// has it, and each answer byte takes its own.
std::vector<Trozo> Simulador::a_ritmo(std::vector<Trozo> t, int bytes) const {
    if (baudios_ <= 0) return t;
    // Moment the k-th byte on the line has been sent, without rounding drift.
    auto fin_byte = [&](int64_t k) { return k * 10'000'000 / baudios_; };
    std::vector<Trozo> r;
    int64_t k = bytes;  // bytes on the line so far, the request first
    int64_t pausas = 0, antes = 0;
    for (const Trozo& x : t) {
        // The printer's pauses come between the pieces it sends.
        pausas += x.en_us - antes;
        antes = x.en_us;
        for (char c : x.bytes) r.push_back({fin_byte(++k) + pausas, std::string(1, c)});
    }
    return r;
}

}  // namespace dornix
