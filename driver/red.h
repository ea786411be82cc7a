#pragma once
// The few places where the system's sockets differ between platforms; the
// TCP transport itself (tcp.cpp) is one for all.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "reloj.h"
#include "transporte.h"
#include "traza.h"

namespace dn::red {

#ifdef _WIN32

// The library holds at most one start of the socket library, taken for a
// connection and given back with it: a release never ends a socket library
// that the host started for sockets of its own.
inline bool iniciada = false;

inline bool iniciar() {
    if (iniciada) return true;
    WSADATA datos;
    const int r = WSAStartup(MAKEWORD(2, 2), &datos);
    if (r != 0) {
        sTraza("WSAStartup failed with error: %d\n", r);
        return false;
    }
    iniciada = true;
    return true;
}

inline void terminar() {
    if (!iniciada) return;
    iniciada = false;
    WSACleanup();
}

inline int error() {
    return WSAGetLastError();
}

inline Socket crear(const addrinfo* a) {
    const SOCKET s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    return s == INVALID_SOCKET ? kSinSocket : Socket(s);
}

inline void cerrar(Socket s) {
    closesocket(SOCKET(s));
}

inline bool conectar(Socket s, const addrinfo* a) {
    return connect(SOCKET(s), a->ai_addr, int(a->ai_addrlen)) == 0;
}

inline void ajustar(Socket) {}

// Bytes sent, or -1.
inline int enviar(Socket s, const char* b, int n) {
    const int r = send(SOCKET(s), b, n, 0);
    return r == SOCKET_ERROR ? -1 : r;
}

inline bool cerrar_envio(Socket s) {
    return shutdown(SOCKET(s), SD_SEND) == 0;
}

inline int esperando(Socket s) {
    u_long n = 0;
    if (s == kSinSocket || ioctlsocket(SOCKET(s), FIONREAD, &n) != 0) return 0;
    return int(n);
}

inline bool recibir(Socket s, unsigned char* b) {
    return recv(SOCKET(s), reinterpret_cast<char*>(b), 1, 0) == 1;
}

// True when the socket became readable within ms.
inline bool esperar(Socket s, int ms) {
    if (s == kSinSocket) {
        sPausa(ms);
        return false;
    }
    fd_set listos;
    FD_ZERO(&listos);
    FD_SET(SOCKET(s), &listos);
    timeval t{ms / 1000, (ms % 1000) * 1000};
    return select(0, &listos, nullptr, nullptr, &t) > 0;
}

#else

// The socket library needs no start here: the start cannot fail, and its
// release is closing the connection held.
inline bool iniciar() {
    return true;
}

inline void terminar() {}

inline int error() {
    return errno;
}

inline Socket crear(const addrinfo* a) {
    return sLejos_De_Estandar(socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol));
}

inline void cerrar(Socket s) {
    close(s);
}

// A blocking connect that a signal interrupted goes on in the background.
inline bool conectar(Socket s, const addrinfo* a) {
    if (connect(s, a->ai_addr, a->ai_addrlen) == 0) return true;
    if (errno != EINTR) return false;
    pollfd p{s, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0)
        if (errno != EINTR) return false;
    int fallo = 0;
    socklen_t largo = sizeof fallo;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, &fallo, &largo) == 0 && fallo == 0;
}

// The low-water mark keeps fewer waiting bytes than an answer can start
// with from waking a wait.
inline void ajustar(Socket s) {
    const int minimo = 4;
    setsockopt(s, SOL_SOCKET, SO_RCVLOWAT, &minimo, sizeof minimo);
}

// Bytes sent, or -1; a peer that has gone raises no signal.
inline int enviar(Socket s, const char* b, int n) {
    for (;;) {
        const ssize_t r = send(s, b, size_t(n), MSG_NOSIGNAL);
        if (r < 0 && errno == EINTR) continue;
        return int(r);
    }
}

inline bool cerrar_envio(Socket s) {
    return shutdown(s, SHUT_WR) == 0;
}

inline int esperando(Socket s) {
    int n = 0;
    if (s < 0 || ioctl(s, FIONREAD, &n) != 0) return 0;
    return n;
}

inline bool recibir(Socket s, unsigned char* b) {
    return recv(s, b, 1, MSG_DONTWAIT) == 1;
}

inline bool esperar(Socket s, int ms) {
    return sEsperar_Datos(s, ms);
}

#endif

}  // namespace dn::red
