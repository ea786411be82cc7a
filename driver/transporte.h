#pragma once
// A transport only moves bytes; the frame protocol builds and judges them.
// Each transport fills one table of operations.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "estado.h"

namespace dn {

// What a collection hands to the answer parser.
struct Recogida {
    int resultado = 1;        // 1 collected, 2 time-out, 0 receive error
    int cuenta = 0;           // bytes stored in the answer buffer
    bool stx = false;         // an STX was seen (the buffer starts with it)
    bool etx = false;         // an ETX was seen
    bool primero_ff = false;  // the first byte to arrive was 0xFF
};

struct Transporte {
    // marco is the zeroed kTam buffer holding the frame of largo bytes.
    // 1 when written or sent, 0 when not.
    int (*enviar)(const char* marco, int largo);
    // Collects an answer into the zeroed kTam buffer respuesta.
    void (*recoger)(char* respuesta, Recogida* r);
    // Ends the connection; failures are traced only.
    void (*cerrar)();
};

extern const Transporte kSerie;
extern const Transporte kTcp;

// The transport the state selects: TCP when 1, serial otherwise.
const Transporte& sTransporte();

#ifndef _WIN32
// A port or socket must not take descriptor 0, 1 or 2 of a host that closed
// them: the traces written to standard output would go to the printer.
inline int sLejos_De_Estandar(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int otro = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return otro;
}
#endif

// Opens and configures the serial port named by the port number text.
bool sAbrir_Serie(const char* puerto);

// Connects to estado.host / estado.servicio. 1 connected, 0 not.
int sAbrir_Socket();

// The device of port number n: $DN_COM<n> when set, else /dev/ttyS<n-1>;
// on Windows \\.\COM<n>. False when the text is not a port number of 1
// or 2 digits.
bool sRuta_Puerto(const char* puerto, char* ruta, int tam);

// Collection bounds of the serial path, in milliseconds.
constexpr int kSondeo = 250;           // between polls
constexpr int kEsperaNada = 20 * 250;  // nothing arrived at all
constexpr int kPausaDC2 = 500;         // after a DC2 from a busy printer
constexpr int kEsperaSuma = 250;       // for the checksum characters after the ETX
constexpr int kSilencio = 20 * 250;    // answer started, then silence
constexpr int kEsperaMax = 60000;      // whole collection once a byte arrived

}  // namespace dn
