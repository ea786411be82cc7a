#include "validar_fiscal.h"

#include <cstdint>

namespace dn {

bool sCabe_Entero(const char* texto, int bits) {
    const char* p = texto;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negativo = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The magnitude allowed: 2^(bits-1) - 1, one more below zero.
    const uint64_t tope = (uint64_t(1) << (bits - 1)) - (negativo ? 0 : 1);
    uint64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t d = uint64_t(*p - '0');
        if (v > (tope - d) / 10) return false;
        v = v * 10 + d;
    }
    return true;
}

}  // namespace dn
