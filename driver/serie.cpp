// Serial transport: the request buffer out whole, the answer collected by
// polls. The port itself is the platform's (linea.h); every bound of the
// collection is counted here, on the library clock.
#include <cstring>

#include "linea.h"
#include "plazo.h"
#include "reloj.h"
#include "transporte.h"
#include "traza.h"

namespace dn {

namespace {

int enviar(const char* marco, int /*largo*/) {
    // The whole buffer goes out, the frame and its NUL padding.
    return linea::escribir(marco, kTam);
}

// One collection's progress, with every moment on the library clock.
struct Marcha {
    int64_t inicio = 0;
    int64_t primero = -1;  // first byte of any kind
    int64_t ultimo = -1;   // latest byte
    int64_t fin_etx = -1;  // when the ETX came
    bool dato = false;     // a byte other than DC2 came
    bool visto = false;    // the first such byte has been judged (0xFF)
    int suma = 0;          // checksum characters after the ETX
    int sondeos = 0;
};

enum class Lote { sigue, dc2, completa };

// Reads the n waiting bytes; an answer is stored from its STX.
Lote leer_lote(int n, char* resp, Recogida* r, Marcha& m) {
    for (int i = 0; i < n; ++i) {
        unsigned char b = 0;
        if (!linea::leer(&b)) break;
        const int64_t t = sAhora_ms();
        if (m.primero < 0) m.primero = t;
        m.ultimo = t;
        if (!r->stx) {
            if (b == DC2) return Lote::dc2;
            m.dato = true;
            if (!m.visto) {
                m.visto = true;
                r->primero_ff = b == 0xFF;
            }
            if (b != STX) continue;
            r->stx = true;
        }
        // The last byte stays NUL, so the stored answer is always a text.
        if (r->cuenta >= kTam - 1) return Lote::completa;
        resp[r->cuenta++] = char(b);
        if (r->etx) {
            if (++m.suma == 4) return Lote::completa;
        } else if (b == ETX) {
            r->etx = true;
            m.fin_etx = t;
        }
    }
    return Lote::sigue;
}

void recoger(char* resp, Recogida* r) {
    linea::modo(false);
    std::memset(estado.ultima, 0, kTam);
    std::memset(resp, 0, 4);
    *r = Recogida{};
    Marcha m;
    m.inicio = sAhora_ms();
    for (;;) {
        const int n = linea::esperando();
        if (n > 0) {
            const Lote l = leer_lote(n, resp, r, m);
            if (l == Lote::completa) break;
            if (l == Lote::dc2) sPausa(kPausaDC2);
        }
        const int64_t t = sAhora_ms();
        Plazo hasta(t);
        hasta.dentro(kSondeo);
        if (m.primero < 0) {
            if (sPasado(m.inicio, kEsperaNada, t)) {
                sTraza("Timeout (%d)\n", m.sondeos);
                r->resultado = 2;
                return;
            }
            hasta.hasta(m.inicio + kEsperaNada);
        } else {
            if (r->etx && sPasado(m.fin_etx, kEsperaSuma, t)) break;
            if (m.dato && sPasado(m.ultimo, kSilencio, t)) break;
            if (sPasado(m.primero, kEsperaMax, t)) {
                sTraza("Timeout (%d)\n", m.sondeos);
                r->resultado = 2;
                return;
            }
            if (r->etx) hasta.hasta(m.fin_etx + kEsperaSuma);
            if (m.dato) hasta.hasta(m.ultimo + kSilencio);
            hasta.hasta(m.primero + kEsperaMax);
        }
        linea::esperar(hasta.resta());
        ++m.sondeos;
    }
    linea::modo(true);
}

void cerrar() {
    linea::cerrar();
}

}  // namespace

const Transporte kSerie = {&enviar, &recoger, &cerrar};

bool sAbrir_Serie(const char* puerto) {
    return linea::abrir(puerto);
}

}  // namespace dn
