#include "validar.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "traza.h"

namespace dn {

namespace {

bool es_digito(char c) {
    return c >= '0' && c <= '9';
}

bool solo_digitos(const char* t, size_t max) {
    size_t n = 0;
    for (; t[n]; ++n)
        if (!es_digito(t[n])) return false;
    return n <= max;
}

// Characters [desde, desde+2) of t as a number; missing characters count 0.
int par(const char* t, size_t largo, size_t desde, char (&copia)[3]) {
    copia[0] = copia[1] = copia[2] = 0;
    for (size_t i = 0; i < 2 && desde + i < largo; ++i) copia[i] = t[desde + i];
    return int(sLeer_Entero(copia));
}

}  // namespace

void sLimpiar_Texto(char* texto) {
    for (size_t i = 0; texto[i]; ++i) {
        const auto b = static_cast<unsigned char>(texto[i]);
        if (i == 0 && b == 0xF1) continue;
        if (b < 0x1B || b >= 0x80) texto[i] = '_';
    }
}

bool sValidar_Decimales(char* texto, int n) {
    const char* punto = std::strchr(texto, '.');
    if (!punto || std::strchr(punto + 1, '.')) return false;
    if (std::strlen(punto + 1) != size_t(n)) return false;
    char* p = texto + (punto - texto);
    std::memmove(p, p + 1, std::strlen(p + 1) + 1);
    return true;
}

bool sValidar_Fecha(const char* texto) {
    if (!solo_digitos(texto, 6)) return false;
    const size_t largo = std::strlen(texto);
    char yy[3], mm[3], dd[3];
    par(texto, largo, 0, yy);
    const int mes = par(texto, largo, 2, mm);
    const int dia = par(texto, largo, 4, dd);
    sTraza("Valores (%s)-(%s)-(%s)\n", dd, mm, yy);
    static constexpr int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mes < 1 || mes > 12) return false;
    return dia <= dias[mes - 1];
}

bool sValidar_Hora(const char* texto) {
    if (!solo_digitos(texto, 4)) return false;
    const size_t largo = std::strlen(texto);
    char hh[3], mm[3];
    return par(texto, largo, 0, hh) <= 24 && par(texto, largo, 2, mm) <= 60;
}

bool sValidar_Digitos(const char* texto) {
    return solo_digitos(texto, std::strlen(texto));
}

bool sLetra_Permitida(const char* texto, const char* permitidas) {
    return texto[0] != 0 && std::strchr(permitidas, texto[0]) != nullptr;
}

int64_t sLeer_Entero64(const char* texto) {
    const char* p = texto;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negativo = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // Accumulate towards the sign, so the most negative value reads too.
    constexpr int64_t tope = std::numeric_limits<int64_t>::max();
    int64_t v = 0;
    for (; es_digito(*p); ++p) {
        const int d = *p - '0';
        if (v > (tope - d) / 10) return negativo ? std::numeric_limits<int64_t>::min() : tope;
        v = v * 10 + d;
    }
    return negativo ? -v : v;
}

int32_t sLeer_Entero(const char* texto) {
    const int64_t v = sLeer_Entero64(texto);
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

int sEscribir_Entero(char* destino, int tam, int64_t v, int ancho) {
    char cifras[24];
    const bool negativo = v < 0;
    // Magnitude as unsigned, so the most negative value does not overflow.
    const uint64_t mag = negativo ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    const auto fin = std::to_chars(cifras, cifras + sizeof cifras, mag).ptr;
    const int n = int(fin - cifras);
    const int ceros = ancho - n - (negativo ? 1 : 0);
    int k = 0;
    auto pon = [&](char c) {
        if (k < tam - 1) destino[k++] = c;
    };
    if (negativo) pon('-');
    for (int i = 0; i < ceros; ++i) pon('0');
    for (int i = 0; i < n; ++i) pon(cifras[i]);
    if (tam > 0) destino[k] = 0;
    return k;
}

}  // namespace dn
