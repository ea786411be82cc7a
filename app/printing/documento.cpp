#include "printing/documento.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "comun/texto.h"

namespace tarvesk {

namespace {

bool contiene(std::string_view texto, std::string_view marca) {
    return texto.find(marca) != std::string_view::npos;
}

// Blanks only: a tab is text, so a line starting with one stays a remark.
std::string_view sin_blancos(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ') ++a;
    while (b > a && s[b - 1] == ' ') --b;
    return s.substr(a, b - a);
}

constexpr char reemplazo(unsigned char c) {
    switch (c) {
        case 0xA5:
            return 'N';  // the DOS code page's capital N with tilde
        case 0xC1:
            return 'A';
        case 0xC9:
            return 'E';
        case 0xCD:
            return 'I';
        case 0xD3:
            return 'O';
        case 0xDA:
            return 'U';
        case ',':
            return '.';
        default:
            return static_cast<char>(c);
    }
}

// One UTF-8 sequence at `i`: its code point and length; nullopt when the
// bytes there are no valid sequence (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> utf8_en(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    std::size_t n = c < 0x80             ? 1
                    : (c & 0xE0) == 0xC0 ? 2
                    : (c & 0xF0) == 0xE0 ? 3
                    : (c & 0xF8) == 0xF0 ? 4
                                         : 0;
    if (n == 0 || i + n > s.size()) return std::nullopt;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    static constexpr char32_t menor[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < menor[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::pair{cp, n};
}

}  // namespace

std::optional<std::string> texto_1252(std::string_view bytes, std::size_t& linea,
                                      std::string& caracter) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    bool con_bom = bytes.substr(0, 3) == bom;
    if (con_bom) bytes.remove_prefix(3);
    bool multibyte = false;
    for (std::size_t i = 0; i < bytes.size();) {
        auto u = utf8_en(bytes, i);
        if (!u) return std::string(bytes);  // not UTF-8: Windows-1252 as it stands
        multibyte = multibyte || u->second > 1;
        i += u->second;
    }
    if (!multibyte) return std::string(bytes);
    std::string r;
    r.reserve(bytes.size());
    linea = 1;
    for (std::size_t i = 0; i < bytes.size();) {
        auto [cp, n] = *utf8_en(bytes, i);
        auto b = byte_1252(cp);
        if (!b) {
            caracter = std::string(bytes.substr(i, n));
            return std::nullopt;
        }
        if (cp == '\n' || (cp == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++linea;
        r += *b;
        i += n;
    }
    return r;
}

std::string_view saca_vista(std::string_view etiqueta, std::string_view texto, char fin) {
    auto p = texto.find(etiqueta);
    if (etiqueta.empty() || p == std::string_view::npos) return {};
    auto resto = texto.substr(p + etiqueta.size());
    return resto.substr(0, resto.find(fin));
}

std::string f_saca(std::string_view etiqueta, std::string_view texto, char fin) {
    return std::string(saca_vista(etiqueta, texto, fin));
}

std::string normaliza(std::string_view linea) {
    // Each byte's capital and then its replacement, looked up at once.
    static constexpr auto normal = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = reemplazo(mayuscula_1252(static_cast<unsigned char>(c)));
        return t;
    }();
    std::string_view s = sin_blancos(linea);
    std::string r(s.size(), '\0');
    for (std::size_t i = 0; i < s.size(); ++i) r[i] = normal[static_cast<unsigned char>(s[i])];
    return r;
}

Clase reconoce(std::string_view l) {
    if (l.empty() || l.front() != '<') return Clase::nada;
    // Every mark starts with "<": the line is walked once, noting the marks
    // that start at each "<", and the kinds are then taken in their order.
    enum Marca : unsigned {
        factura = 1 << 0,
        devolucion = 1 << 1,
        renglon = 1 << 2,
        informacion = 1 << 3,
        fin = 1 << 4,
        divisas = 1 << 5,
        reporte_z = 1 << 6,
        reporte_x = 1 << 7,
        zeta_numero = 1 << 8,
        zeta_fecha = 1 << 9,
        memoria = 1 << 10,
    };
    // Those of one first letter side by side (see por_letra).
    static constexpr std::pair<std::string_view, unsigned> marcas[] = {
        {"<FACTURA>", factura},
        {"<FIN>", fin},
        {"<DEVOLUCION>", devolucion},
        {"<DIVISAS ", divisas},
        {"<RENGLON", renglon},
        {"<REPORTE-Z>", reporte_z},
        {"<REPORTE-X>", reporte_x},
        {"<INFORMACION ", informacion},
        {"<ZETA / NUMERO>", zeta_numero},
        {"<ZETA / FECHA>", zeta_fecha},
        {"<MEMORIA-ZETA / NUMERO>", memoria},
    };
    // The marks by the character after their "<": at each "<" only those
    // starting with it are compared (a field's tag starts with none, mostly).
    static constexpr auto por_letra = [] {
        std::array<std::uint16_t, 256> desde{}, hasta{};
        for (std::size_t k = 0; k < std::size(marcas); ++k) {
            auto c = static_cast<unsigned char>(marcas[k].first[1]);
            if (hasta[c] == 0) desde[c] = static_cast<std::uint16_t>(k);
            // Side by side, or a mark of another letter would be taken for this one's.
            if (hasta[c] != 0 && hasta[c] != k) throw "marcas de una letra separadas";
            hasta[c] = static_cast<std::uint16_t>(k + 1);
        }
        return std::pair{desde, hasta};
    }();
    unsigned hay = 0;
    for (std::size_t i = 0; i != std::string_view::npos; i = l.find('<', i + 1)) {
        std::string_view resto = l.substr(i);
        if (resto.size() < 2) break;
        const auto c = static_cast<unsigned char>(resto[1]);
        for (std::size_t k = por_letra.first[c]; k < por_letra.second[c]; ++k)
            if (resto.starts_with(marcas[k].first)) hay |= marcas[k].second;
    }
    if (hay & factura) return Clase::factura;
    if (hay & devolucion) return Clase::devolucion;
    if (hay & renglon) return Clase::renglon;
    if (hay & informacion) return Clase::informacion;
    if (hay & (fin | divisas)) return Clase::cierre;
    if (hay & reporte_z) return Clase::reporte_z;
    if (hay & reporte_x) return Clase::reporte_x;
    if (hay & (zeta_numero | zeta_fecha)) return Clase::reimpresion_z;
    if (hay & memoria) return Clase::memoria_z;
    return Clase::nada;
}

Impuesto impuesto_de(std::string_view l) {
    if (contiene(l, "<RENGLON-EXENTO>")) return Impuesto::exento;
    if (contiene(l, "<RENGLON-REDUCIDO>")) return Impuesto::reducido;
    if (contiene(l, "<RENGLON-LUJO>")) return Impuesto::lujo;
    if (contiene(l, "<RENGLON-PERCIBIDO>")) return Impuesto::percibido;
    return Impuesto::ordinario;
}

Cierre cierre_de(std::string_view l, bool divisas_gana) {
    bool fin = contiene(l, "<FIN>"), divisas = contiene(l, "<DIVISAS ");
    if (fin && divisas) return divisas_gana ? Cierre::divisas : Cierre::fin;
    return divisas ? Cierre::divisas : Cierre::fin;
}

bool reimpresion_por_numero(std::string_view l) {
    return contiene(l, "<ZETA / NUMERO>");
}

std::vector<std::string> lineas_de(std::string_view texto) {
    std::vector<std::string> lineas;
    por_linea(texto, [&](std::string_view l) { return lineas.emplace_back(l), true; });
    return lineas;
}

std::optional<std::string> lee_archivo(const std::filesystem::path& ruta) {
    return contenido_de(ruta);
}

bool completo(std::string_view texto, bool contribuye) {
    return contiene(mayusculas(texto), contribuye ? "<DIVISAS " : "<FIN>");
}

double valor(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    std::size_t inicio = i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    bool punto = false;
    while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || (t[i] == '.' && !punto))) {
        punto = punto || t[i] == '.';
        ++i;
    }
    const char* p = t.data() + inicio;
    if (p != t.data() + i && *p == '+') ++p;
    double v = 0;
    std::from_chars(p, t.data() + i, v);  // a lone sign or point leaves 0
    return v;
}

}  // namespace tarvesk
