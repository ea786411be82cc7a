// TCP transport: one request per connection. The sending side is shut down
// after every request, so the next request's first send fails and goes out,
// after a 100 ms pause, on a new connection.
#include <cstring>

#include "plazo.h"
#include "red.h"
#include "reloj.h"
#include "transporte.h"
#include "traza.h"

namespace dn {

namespace {

constexpr int kIntentos = 2;
constexpr int kPausaReconexion = 100;
// The whole answer has 20 pauses of 250 ms from the start of the collection;
// the same budget bounds an answer that lacks its STX or ETX and a receive
// that keeps failing, since no answer completed later would be accepted.
constexpr int kPresupuesto = 20 * kSondeo;
// Fewer waiting bytes than this stay in the socket until more arrive.
constexpr int kMinimo = 4;

void soltar_socket() {
    if (estado.socket != kSinSocket) red::cerrar(estado.socket);
    estado.socket = kSinSocket;
}

// The connection and the socket library's start taken for it.
void liberar() {
    soltar_socket();
    red::terminar();
}

// Pauses until hasta, or less when at least kMinimo bytes are waiting. A
// wake with fewer (a peer that has closed, a platform without a low-water
// mark) sleeps the rest.
void pausa(Socket s, int64_t hasta) {
    const int resta = Plazo::sResta(sAhora_ms(), hasta);
    if (resta == 0) return;
    if (red::esperar(s, resta) && red::esperando(s) >= kMinimo) return;
    const int resto = Plazo::sResta(sAhora_ms(), hasta);
    if (resto > 0) sPausa(resto);
}

int enviar_una_vez(const char* marco, int largo) {
    if (estado.socket == kSinSocket) return 0;
    int hecho = 0;
    while (hecho < largo) {
        const int n = red::enviar(estado.socket, marco + hecho, largo - hecho);
        if (n <= 0) return 0;
        hecho += n;
    }
    return 1;
}

int enviar(const char* marco, int largo) {
    bool enviado = false;
    for (int i = 0; i < kIntentos && !enviado; ++i) {
        enviado = enviar_una_vez(marco, largo) == 1;
        if (!enviado) {
            liberar();
            sPausa(kPausaReconexion);
            sAbrir_Socket();
        }
    }
    if (!enviado) return 0;
    if (!red::cerrar_envio(estado.socket)) {
        sTraza("shutdown failed with error: %d\n", red::error());
        liberar();
        return 0;
    }
    return 1;
}

struct Marcha {
    int64_t inicio = 0;
    bool recibido = false;
    int error = 0;        // last failed receive
    bool cierre = false;  // the answer's ETX, after its STX
    int tras_etx = 0;     // checksum characters stored after it
};

bool entera(const Recogida* r, const Marcha& m) {
    return r->stx && r->etx && m.cierre && m.tras_etx >= 4;
}

int sondeos(const Marcha& m) {
    return int((sAhora_ms() - m.inicio) / kSondeo);
}

bool agotado(const Marcha& m) {
    return sPasado(m.inicio, kPresupuesto, sAhora_ms());
}

// The next poll, never past the budget.
int64_t proximo_sondeo(const Marcha& m) {
    return Plazo(sAhora_ms()).dentro(kSondeo).hasta(m.inicio + kPresupuesto).fin();
}

// Receives the n waiting bytes one at a time. An answer is stored from its
// STX: earlier bytes are written over. False when a receive failed.
bool leer_lote(Socket s, int n, char* resp, Recogida* r, Marcha& m) {
    for (int i = 0; i < n; ++i) {
        unsigned char b = 0;
        if (!red::recibir(s, &b)) {
            m.error = red::error();
            sTraza("client recv(%d) error\n", m.error);
            return false;
        }
        if (b == DC2) sTraza("Soy WAIT_FOR_MF(%c) con tope(%d)\n", b, r->cuenta);
        if (b == ETX) {
            sTraza("Activare ETX con tope(%d)\n", r->cuenta);
            r->etx = true;
        }
        if (b == STX) {
            sTraza("Activare STX con tope(%d)\n", r->cuenta);
            r->stx = true;
        }
        // The last byte stays NUL, so the stored answer is always a text.
        if (r->cuenta < kTam - 1) resp[r->cuenta] = char(b);
        if (r->stx && r->cuenta < kTam - 1) ++r->cuenta;
        if (m.cierre) ++m.tras_etx;
        if (b == ETX && r->stx) m.cierre = true;
    }
    return true;
}

void recoger(char* resp, Recogida* r) {
    const Socket s = estado.socket;
    *r = Recogida{};
    Marcha m;
    m.inicio = sAhora_ms();
    for (;;) {
        const int n = red::esperando(s);
        if (n >= kMinimo) {
            m.recibido = true;
            if (!leer_lote(s, n, resp, r, m)) {
                sPausa(kSondeo);
            } else if (!entera(r, m)) {
                // A whole answer, checksum included, needs no further pause.
                pausa(s, proximo_sondeo(m));
            }
        }
        // Past the budget even a complete answer is a time-out.
        if (agotado(m)) {
            if (!m.recibido) sTraza("Timeout (%d)\n", sondeos(m));
            sTraza("Hay timeout (%d)\n", sondeos(m));
            r->resultado = 2;
            return;
        }
        if (n >= kMinimo) continue;
        if (m.recibido && r->stx && r->etx) {
            if (m.error == 0) break;
            sTraza("Hay error-(%d)\n", m.error);
            r->resultado = 0;
            return;
        }
        pausa(s, proximo_sondeo(m));
    }
    // Without an STX nothing was stored, yet the last receive brought a byte:
    // the parser then says the STX was missing.
    if (!r->stx) r->cuenta = 1;
    r->primero_ff = static_cast<unsigned char>(resp[0]) == 0xFF;
}

void cerrar() {
    liberar();
}

}  // namespace

const Transporte kTcp = {&enviar, &recoger, &cerrar};

int sAbrir_Socket() {
    sTraza("Soy abrir Socket\n");
    if (!red::iniciar()) return 0;
    addrinfo pistas{};
    pistas.ai_family = AF_INET;
    pistas.ai_socktype = SOCK_STREAM;
    pistas.ai_protocol = IPPROTO_TCP;
    addrinfo* lista = nullptr;
    const int r = getaddrinfo(estado.host, estado.servicio, &pistas, &lista);
    if (r != 0) {
        sTraza("getaddrinfo failed with error: %d\n", r);
        // The start taken above is given back, so none is left over.
        if (estado.socket == kSinSocket) red::terminar();
        return 0;
    }
    Socket s = kSinSocket;
    for (const addrinfo* a = lista; a; a = a->ai_next) {
        s = red::crear(a);
        if (s == kSinSocket) {
            sTraza("socket failed with error: %ld\n", long(red::error()));
            freeaddrinfo(lista);
            if (estado.socket == kSinSocket) red::terminar();
            return 0;
        }
        if (red::conectar(s, a)) break;
        red::cerrar(s);
        s = kSinSocket;
    }
    freeaddrinfo(lista);
    if (s == kSinSocket) {
        sTraza("Unable to connect to server!\n");
        if (estado.socket == kSinSocket) red::terminar();
        return 0;
    }
    red::ajustar(s);
    soltar_socket();
    estado.socket = s;
    return 1;
}

}  // namespace dn
