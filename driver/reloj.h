#pragma once
// Every pause and every reading of the time in the library goes through here.
// Shipped libraries use the system clock; a test build (DN_PRUEBAS) may put a
// clock of its own in its place, so time-outs of seconds run in microseconds.
#include <cstdint>

namespace dn {

// Milliseconds on a monotonic clock.
int64_t sAhora_ms();

// A pause of its full length.
void sPausa(int ms);

#ifndef _WIN32
// Waits until descriptor fd has bytes to read or ms milliseconds have passed,
// whichever comes first; fd < 0 waits the whole time. True when fd is readable.
bool sEsperar_Datos(int fd, int ms);
#endif

#ifdef DN_PRUEBAS
struct RelojPrueba {
    int64_t (*ahora)(void* datos);
    bool (*esperar)(void* datos, int fd, int ms);
    void* datos;
};
// nullptr puts the system clock back.
void sFijar_Reloj(const RelojPrueba* reloj);
#endif

}  // namespace dn
