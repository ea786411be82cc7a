#include "texto.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "comun/cp1252.h"

namespace tarvesk {

namespace {

bool blanco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

unsigned char mayuscula(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // à..þ except ÷
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;  // š œ ž
    if (c == 0xFF) return 0x9F;                              // ÿ
    return c;
}

constexpr const char16_t (&alto)[32] = cp1252_alto;

void pon_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string recorta(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && blanco(s[a])) ++a;
    while (b > a && blanco(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

std::string recorta_der(std::string_view s) {
    size_t b = s.size();
    while (b > 0 && blanco(s[b - 1])) --b;
    return std::string(s.substr(0, b));
}

std::string mayusculas(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(mayuscula(static_cast<unsigned char>(c)));
    return r;
}

bool igual_sin_caso(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (mayuscula(static_cast<unsigned char>(a[i])) !=
            mayuscula(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string con_decimales(double v, int decimales) {
    double escala = std::pow(10.0, decimales);
    double r = std::round(v * escala) / escala;  // std::round rounds half away from zero
    if (r == 0) r = 0;                           // no "-0.00"
    // Room for the largest double written in full (309 digits) and its decimals.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimales);
    if (res.ec != std::errc{}) res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

std::optional<double> lee_numero(std::string_view s) {
    std::string t = recorta(s);
    if (t.empty()) return std::nullopt;
    const char* p = t.data();
    if (*p == '+') ++p;
    double v = 0;
    auto res = std::from_chars(p, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string ceros(long long v, int ancho) {
    // The magnitude as unsigned: the most negative value has no positive twin.
    unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    std::string d = std::to_string(m);
    if (static_cast<int>(d.size()) < ancho) d.insert(0, ancho - d.size(), '0');
    return v < 0 ? "-" + d : d;
}

std::string utf8_de_1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        char32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = alto[c - 0x80] ? alto[c - 0x80] : c;
        pon_utf8(out, cp);
    }
    return out;
}

std::string cp1252_de_utf8(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = 0x110000;
            n = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        i += n;
        out += byte_1252(cp).value_or('?');
    }
    return out;
}

std::optional<std::filesystem::path> busca_sin_caso(const std::filesystem::path& carpeta,
                                                    std::string_view nombre) {
    std::error_code ec;
    auto exacto = carpeta / std::string(nombre);
    if (std::filesystem::exists(exacto, ec)) return exacto;
    for (auto it = std::filesystem::directory_iterator(carpeta, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (igual_sin_caso(it->path().filename().string(), nombre)) return it->path();
    }
    return std::nullopt;
}

std::string mensaje_errno(int e) {
    switch (e) {
        case ENOENT:
            return "no existe";
        case EACCES:
        case EPERM:
            return "permiso denegado";
        case EISDIR:
            return "es una carpeta";
        case ENOSPC:
        case EDQUOT:
            return "el disco está lleno"_1252;
        case EROFS:
            return "el disco es de solo lectura";
        case EIO:
            return "error de entrada o salida del disco";
        default:
            return "error del sistema " + std::to_string(e);
    }
}

}  // namespace tarvesk
