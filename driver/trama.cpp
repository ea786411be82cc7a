#include "trama.h"

#include <cstring>

#include "transporte.h"
#include "traza.h"

namespace dn {

namespace {

char hex(unsigned v) {
    return "0123456789ABCDEF"[v & 0xF];
}

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

uint8_t sSiguiente_Secuencia() {
    ++estado.secuencia;
    if (estado.secuencia == 0x7F) estado.secuencia = 0x1F;
    return estado.secuencia;
}

unsigned sSuma_Trama(const char* trama) {
    unsigned suma = 0;
    for (int i = 0; i < kTam && trama[i] && trama[i] != char(ETX); ++i)
        suma += static_cast<unsigned char>(trama[i]);
    return suma + ETX;
}

int sArmar_Trama(const char* carga, char trama[kTam]) {
    std::memset(trama, 0, kTam);
    int n = 0;
    trama[n++] = char(STX);
    trama[n++] = char(sSiguiente_Secuencia());
    for (int i = 0; carga[i] && i < kCargaMax; ++i) trama[n++] = carga[i];
    trama[n++] = char(ETX);
    // "%04X": four digits, and a fifth once the sum passes 0xFFFF (bytes of
    // 0x80 and above in a field that is not cleaned).
    const unsigned suma = sSuma_Trama(trama);
    const int cifras = suma > 0xFFFF ? 5 : 4;
    if (n + cifras >= kTam) return 0;
    for (int d = cifras - 1; d >= 0; --d) trama[n++] = hex(suma >> (4 * d));
    return n;
}

int sEnviar_Trama(const char* carga) {
    const uint8_t secuencia = estado.secuencia;
    char trama[kTam];
    const int largo = std::strlen(carga) > size_t(kCargaMax) ? 0 : sArmar_Trama(carga, trama);
    if (largo == 0) {
        // Nothing goes out, and the sequence byte stays where it was.
        estado.secuencia = secuencia;
        sTraza("Comando demasiado largo (%zu)\n", std::strlen(carga));
        return 0;
    }
    return sTransporte().enviar(trama, largo) == 1 ? 1 : 0;
}

uint16_t sDecodificar_Estado(const char* cuatro) {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) v = v * 16 + unsigned(valor_hex(cuatro[i]));
    return uint16_t(v);
}

int sLeer_Respuesta(char respuesta[kTam]) {
    estado.estado2 = 0;
    estado.error[0] = 0;
    std::memset(respuesta, 0, 4);
    Recogida r;
    sTransporte().recoger(respuesta, &r);
    return sJuzgar_Respuesta(respuesta, r);
}

int sJuzgar_Respuesta(char respuesta[kTam], const Recogida& r) {
    if (r.resultado == 2) return 2;
    if (r.resultado == 0) return 0;
    if (r.cuenta == 0) {
        sTraza("Retornare Error\n");
        return 0;
    }
    std::memcpy(estado.ultima, respuesta, kTam);
    estado.ultima[kTam - 1] = 0;
    sTraza("%s\n", estado.ultima);
    if (r.primero_ff) {
        sTraza("Soy 255 \n");
        return 0;
    }
    if (!r.stx) {
        sTraza("no hubo STX\n");
        return 0;
    }
    if (!r.etx) {
        sTraza("No hubo ETX\n");
        return 0;
    }
    if (std::memcmp(respuesta + 14, "ERROR", 5) == 0) {
        sTraza("Si hubo error (%s)\n", estado.ultima);
        estado.estado2 = sDecodificar_Estado(respuesta + 9);
        estado.error[0] = respuesta[20];
        estado.error[1] = respuesta[20] ? respuesta[21] : 0;
        estado.error[2] = 0;
    }
    return 1;
}

int sEjecutar_Comando(const char* carga) {
    if (sEnviar_Trama(carga) == 0) return 0;
    char respuesta[kTam] = {};
    if (sLeer_Respuesta(respuesta) != 1) return 2;
    return (estado.estado2 & 0x800E) ? 0 : 1;
}

int sRespuesta_Texto(const char* ultima, int desde, char* destino, int tam) {
    int k = 0;
    for (int i = desde; i < kTam && k < tam - 1; ++i) {
        const char c = ultima[i];
        if (c == 0 || c == char(ETX)) break;
        destino[k++] = c == char(FS) ? ',' : c;
    }
    if (tam > 0) destino[k] = 0;
    return k;
}

}  // namespace dn
