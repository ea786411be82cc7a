// TCP transport: one request per connection. The sending side is shut down
// after every request, so the next request's first send fails and goes out,
// after a 100 ms pause, on a new connection.
//
// The Windows socket library has no start or release here: the start cannot
// fail, and a release, which ends every socket of a process that is its only
// user, becomes closing the connection held.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

void liberar() {
    if (estado.socket >= 0) close(estado.socket);
    estado.socket = -1;
}

// A blocking connect that a signal interrupted goes on in the background.
bool conectar(int fd, const addrinfo* a) {
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) return true;
    if (errno != EINTR) return false;
    pollfd p{fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR) return false;
    int fallo = 0;
    socklen_t largo = sizeof fallo;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &fallo, &largo) == 0 && fallo == 0;
}

int esperando(int fd) {
    int n = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

int64_t menor(int64_t a, int64_t b) {
    return a < b ? a : b;
}

// Pauses until hasta, or less when at least kMinimo bytes are waiting. The
// socket's low-water mark keeps fewer bytes from waking the wait; a peer
// that has closed wakes it at once, so the rest is slept.
void pausa(int fd, int64_t hasta) {
    int64_t t = sAhora_ms();
    if (t >= hasta) return;
    if (sEsperar_Datos(fd, int(hasta - t)) && esperando(fd) >= kMinimo) return;
    t = sAhora_ms();
    if (t < hasta) sPausa(int(hasta - t));
}

int enviar_una_vez(const char* marco, int largo) {
    int hecho = 0;
    while (hecho < largo) {
        const ssize_t n = send(estado.socket, marco + hecho, size_t(largo - hecho), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        hecho += int(n);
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
    if (shutdown(estado.socket, SHUT_WR) != 0) {
        sTraza("shutdown failed with error: %d\n", errno);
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
    return sAhora_ms() - m.inicio >= kPresupuesto;
}

// Receives the n waiting bytes one at a time. An answer is stored from its
// STX: earlier bytes are written over. False when a receive failed.
bool leer_lote(int fd, int n, char* resp, Recogida* r, Marcha& m) {
    for (int i = 0; i < n; ++i) {
        unsigned char b = 0;
        if (recv(fd, &b, 1, MSG_DONTWAIT) != 1) {
            m.error = errno;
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
    const int fd = estado.socket;
    *r = Recogida{};
    Marcha m;
    m.inicio = sAhora_ms();
    for (;;) {
        const int n = esperando(fd);
        if (n >= kMinimo) {
            m.recibido = true;
            if (!leer_lote(fd, n, resp, r, m)) {
                sPausa(kSondeo);
            } else if (!entera(r, m)) {
                // A whole answer, checksum included, needs no further pause.
                pausa(fd, menor(sAhora_ms() + kSondeo, m.inicio + kPresupuesto));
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
        pausa(fd, menor(sAhora_ms() + kSondeo, m.inicio + kPresupuesto));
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
    addrinfo pistas{};
    pistas.ai_family = AF_INET;
    pistas.ai_socktype = SOCK_STREAM;
    pistas.ai_protocol = IPPROTO_TCP;
    addrinfo* lista = nullptr;
    const int r = getaddrinfo(estado.host, estado.servicio, &pistas, &lista);
    if (r != 0) {
        sTraza("getaddrinfo failed with error: %d\n", r);
        return 0;
    }
    int fd = -1;
    for (const addrinfo* a = lista; a; a = a->ai_next) {
        fd =
            sLejos_De_Estandar(socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
        if (fd < 0) {
            sTraza("socket failed with error: %ld\n", long(errno));
            freeaddrinfo(lista);
            return 0;
        }
        if (conectar(fd, a)) break;
        close(fd);
        fd = -1;
    }
    freeaddrinfo(lista);
    if (fd < 0) {
        sTraza("Unable to connect to server!\n");
        return 0;
    }
    const int minimo = kMinimo;
    setsockopt(fd, SOL_SOCKET, SO_RCVLOWAT, &minimo, sizeof minimo);
    liberar();
    estado.socket = fd;
    return 1;
}

}  // namespace dn
