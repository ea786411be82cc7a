// The Dornix answer parser on any bytes a printer may send: stored as the
// transports store them (from the STX on, the buffer's last byte left NUL),
// judged, and turned into the texts PFultimo, PFestatus and PFsubtotal return.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "driver/dn.h"
#include "driver/estado.h"
#include "driver/trama.h"
#include "driver/transporte.h"

using namespace dn;

// The driver's traces go to standard output, a write per answer: not here.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    estado.conexion = 1;  // PFultimo answers only on an open connection
    char respuesta[kTam] = {};
    Recogida r;
    // Byte 0 picks how the collection ended: most inputs are a collected answer.
    if (n > 0) {
        r.resultado = datos[0] < 0xF0 ? 1 : datos[0] & 3;
        ++datos;
        --n;
    }
    r.primero_ff = n > 0 && datos[0] == 0xFF;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = datos[i];
        if (!r.stx && b != STX) continue;
        r.stx = true;
        if (r.cuenta >= kTam - 1) break;
        respuesta[r.cuenta++] = char(b);
        if (b == ETX) r.etx = true;
    }
    const int juicio = sJuzgar_Respuesta(respuesta, r);
    if (juicio < 0 || juicio > 2) __builtin_trap();
    char texto[kTam];
    for (int desde : {0, 4, 7, 22, kTam - 1, kTam})
        sRespuesta_Texto(estado.ultima, desde, texto, sizeof texto);
    sRespuesta_Texto(estado.ultima, 4, texto, 3);
    if (std::strlen(PFultimo()) >= size_t(kTam)) __builtin_trap();
    if (std::strlen(estado.error) > 2) __builtin_trap();
    return 0;
}
