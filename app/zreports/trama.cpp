#include "trama.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "comun/texto.h"

namespace tarvesk {

RegistroTrama registro_trama(std::string nombre, int inicio, int largo, int vector,
                             std::string tipo) {
    RegistroTrama r;
    r.nombre = std::move(nombre);
    r.inicio = r.oinicio = inicio;
    r.largo = r.olargo = largo;
    r.vector = r.ovector = vector;
    r.tipo = std::move(tipo);
    return r;
}

std::size_t por_comas(std::string_view texto, std::span<std::string_view> campos) {
    std::size_t k = 0;
    for (std::size_t desde = 0;; ++k) {
        std::size_t coma = texto.find(',', desde);
        if (k < campos.size())
            campos[k] = texto.substr(desde, coma == std::string_view::npos ? coma : coma - desde);
        if (coma == std::string_view::npos) return k + 1;
        desde = coma + 1;
    }
}

std::vector<std::string_view> por_comas(std::string_view texto) {
    std::vector<std::string_view> campos(
        static_cast<std::size_t>(std::count(texto.begin(), texto.end(), ',')) + 1);
    por_comas(texto, campos);
    return campos;
}

std::string_view campo_separado(std::span<const std::string_view> campos, int numero) {
    if (numero <= 0) return {};
    if (static_cast<std::size_t>(numero) > campos.size()) return "0";
    return campos[static_cast<std::size_t>(numero) - 1];
}

std::string campo_separado(std::string_view texto, int numero) {
    return std::string(campo_separado(por_comas(texto), numero));
}

std::string_view tramo_fijo_vista(std::string_view texto, int inicio, int largo) {
    if (inicio <= 0 || largo <= 0 || static_cast<size_t>(inicio) > texto.size()) return {};
    return texto.substr(inicio - 1, largo);
}

std::string tramo_fijo(std::string_view texto, int inicio, int largo) {
    return std::string(tramo_fijo_vista(texto, inicio, largo));
}

std::string extrae(std::string_view respuesta, const RegistroTrama& r, bool por_comas) {
    return por_comas ? campo_separado(respuesta, r.vector)
                     : tramo_fijo(respuesta, r.inicio, r.largo);
}

dbf::Fecha fecha_aammdd(std::string_view v) {
    if (v.size() < 6) return {};
    int n[3];
    for (int i = 0; i < 3; ++i) {
        auto p = v.data() + 2 * i;
        if (std::from_chars(p, p + 2, n[i]).ptr != p + 2 || p[0] < '0' || p[0] > '9') return {};
    }
    static constexpr int dias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int anio = 2000 + n[0], mes = n[1], dia = n[2];
    if (mes < 1 || mes > 12 || dia < 1 || dia > dias[mes - 1]) return {};
    bool bisiesto = anio % 4 == 0 && (anio % 100 != 0 || anio % 400 == 0);
    if (mes == 2 && dia == 29 && !bisiesto) return {};
    return {anio, mes, dia};
}

namespace {

// Eight characters read as one number: true when all are digits, their
// value into `valor`.
bool ocho_cifras(const char* p, std::uint64_t& valor) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native != std::endian::little) {
        valor = 0;
        for (int i = 0; i < 8; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            valor = valor * 10 + static_cast<std::uint64_t>(p[i] - '0');
        }
        return true;
    }
    // Each byte 0x30-0x39: its high half 3, and adding 6 keeps it so.
    if (((x & 0xF0F0F0F0F0F0F0F0) | (((x + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4)) !=
        0x3333333333333333)
        return false;
    // The first digit in the lowest byte: pairs, then fours, then all eight.
    x = (x & 0x0F0F0F0F0F0F0F0F) * (10 * 256 + 1) >> 8;
    x = (x & 0x00FF00FF00FF00FF) * (100 * 65536 + 1) >> 16;
    valor = (x & 0x0000FFFF0000FFFF) * (10000 * (1ull << 32) + 1) >> 32;
    return true;
}

// Only digits, as a printer's amounts come: read eight at a time. False when
// a decimal point follows them, or there are none or more than 15 significant
// ones, which the digit-by-digit reading below takes.
bool entero_corto(std::string_view v, double& n) {
    std::uint64_t m = 0, ocho = 0;
    std::size_t i = 0;
    for (; i + 8 <= v.size() && i < 16 && ocho_cifras(v.data() + i, ocho); i += 8)
        m = m * 100000000 + ocho;
    for (; i < v.size() && i < 19 && v[i] >= '0' && v[i] <= '9'; ++i)
        m = m * 10 + static_cast<std::uint64_t>(v[i] - '0');
    if (i == 0 || m >= 1000000000000000 ||
        (i < v.size() && (v[i] == '.' || (v[i] >= '0' && v[i] <= '9'))))
        return false;
    n = static_cast<double>(m);
    return true;
}

// Digits with an optional decimal point, read exactly when they can be: up
// to 15 significant digits make an integer a double holds exactly, and a
// power of ten up to 1e22 is exact too, so one division rounds once, as a
// full decimal reading does. False when the text needs that reading.
bool decimal_corto(std::string_view v, double& n) {
    if (entero_corto(v, n)) return true;
    static constexpr double potencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    std::uint64_t m = 0;
    int cifras = 0, decimales = 0;
    bool punto = false, alguna = false;
    for (char c : v) {
        if (c >= '0' && c <= '9') {
            alguna = true;
            if (punto) ++decimales;
            if (m == 0 && c == '0') continue;  // a leading zero adds no digit
            if (++cifras > 15) return false;
            m = m * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            break;  // what follows is not read
        }
    }
    if (!alguna || decimales > 22) return false;
    n = static_cast<double>(m) / potencias[decimales];
    return true;
}

}  // namespace

double monto(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negativo = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negativo = v[i++] == '-';
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) return 0;
    double n = 0;
    if (!decimal_corto(v.substr(i), n)) {
        auto r = std::from_chars(v.data() + i, v.data() + v.size(), n, std::chars_format::fixed);
        if (r.ec != std::errc{}) return 0;
    }
    return (negativo ? -n : n) / 100;
}

std::vector<RegistroTrama> lee_trama(dbf::Tabla& t) {
    std::vector<RegistroTrama> trama;
    t.recorre([&](dbf::Tabla& r) {
        trama.push_back({recorta(r.texto("nombre")), static_cast<int>(r.entero("inicio")),
                         static_cast<int>(r.entero("largo")), static_cast<int>(r.entero("vector")),
                         recorta(r.texto("tipo")), recorta_der(r.texto("resultado")),
                         static_cast<int>(r.entero("oinicio")),
                         static_cast<int>(r.entero("olargo")),
                         static_cast<int>(r.entero("ovector"))});
        return true;
    });
    return trama;
}

bool trama_con_posiciones(const std::vector<RegistroTrama>& trama, bool por_comas) {
    for (const auto& r : trama)
        if (por_comas ? r.vector > 0 : r.inicio > 0 && r.largo > 0) return true;
    return false;
}

}  // namespace tarvesk
