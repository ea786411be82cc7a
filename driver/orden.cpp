#include "orden.h"

#include <cstring>

#include "trama.h"
#include "traza.h"
#include "validar.h"

namespace dn {

Carga::Carga(unsigned char codigo) {
    pon(char(codigo));
}

void Carga::pon(char c) {
    if (n_ < kCargaMax)
        b_[n_++] = c;
    else
        larga_ = true;
}

Carga& Carga::crudo(const char* t) {
    for (size_t i = 0; t[i] && !larga_; ++i) pon(t[i]);
    return *this;
}

Carga& Carga::texto(const char* t) {
    pon(char(FS));
    return crudo(t);
}

Carga& Carga::letra(char c) {
    pon(char(FS));
    if (c) pon(c);
    return *this;
}

Carga& Carga::entero(int64_t v, int ancho) {
    char cifras[32];
    sEscribir_Entero(cifras, sizeof cifras, v, ancho);
    return texto(cifras);
}

namespace {

// Outcome 0 in the export's own buffer: "ER," and the code, or "ER".
const char* rechazo(char (&propio)[kResultado]) {
    if (estado.error[0] == 0) {
        std::memcpy(propio, "ER", 3);
    } else {
        std::memcpy(propio, "ER,", 3);
        std::memcpy(propio + 3, estado.error, 3);
    }
    return propio;
}

const char* ejecutar(const Carga& c, char (&propio)[kResultado], int* salida) {
    if (c.demasiado_larga()) {
        sTraza("Comando demasiado largo, no se envia\n");
        return kFLI;
    }
    *salida = sEjecutar_Comando(c.bytes());
    if (*salida == 1) return kOK;
    if (*salida == 2) return kTO;
    return rechazo(propio);
}

}  // namespace

const char* sResultado(const Carga& c, char (&propio)[kResultado]) {
    int salida = 0;
    return ejecutar(c, propio, &salida);
}

const char* sResultado_Texto(const Carga& c, char (&propio)[kResultado], char (&texto)[kTam]) {
    int salida = 0;
    const char* r = ejecutar(c, propio, &salida);
    if (salida != 1) return r;
    std::memcpy(texto, "OK,", 3);
    sRespuesta_Texto(estado.ultima, 7, texto + 3, kTam - 3);
    return texto;
}

}  // namespace dn
