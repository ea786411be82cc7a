#include "reloj.h"

#ifdef _WIN32
#include <windows.h>

namespace dn {

int64_t sAhora_ms() {
    return int64_t(GetTickCount64());
}

void sPausa(int ms) {
    if (ms > 0) Sleep(DWORD(ms));
}

}  // namespace dn

#else
#include <poll.h>
#include <time.h>

#include <cerrno>

#include "plazo.h"

namespace dn {

namespace {

int64_t ahora_sistema() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// poll() with the time-out counted against a deadline, so a signal does not
// stretch or shorten the wait.
bool esperar_sistema(int fd, int ms) {
    const int64_t fin = Plazo(ahora_sistema()).dentro(ms).fin();
    for (;;) {
        const int resta = Plazo::sResta(ahora_sistema(), fin);
        if (resta == 0) return false;
        if (fd < 0) {
            timespec t{time_t(resta / 1000), long(resta % 1000) * 1000000};
            nanosleep(&t, nullptr);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, resta);
        if (r > 0 && (p.revents & POLLIN)) return true;
        if (r > 0) {
            // Hung up or failed: nothing will come, so the pause keeps its
            // length instead of spinning on a descriptor that is always ready.
            timespec t{time_t(resta / 1000), long(resta % 1000) * 1000000};
            nanosleep(&t, nullptr);
            return false;
        }
        if (r == 0) return false;
        if (errno != EINTR) return false;
    }
}

#ifdef DN_PRUEBAS
const RelojPrueba* prueba = nullptr;
#endif

}  // namespace

#ifdef DN_PRUEBAS
void sFijar_Reloj(const RelojPrueba* reloj) {
    prueba = reloj;
}
#endif

int64_t sAhora_ms() {
#ifdef DN_PRUEBAS
    if (prueba) return prueba->ahora(prueba->datos);
#endif
    return ahora_sistema();
}

bool sEsperar_Datos(int fd, int ms) {
#ifdef DN_PRUEBAS
    if (prueba) return prueba->esperar(prueba->datos, fd, ms);
#endif
    return esperar_sistema(fd, ms);
}

void sPausa(int ms) {
    sEsperar_Datos(-1, ms);
}

}  // namespace dn
#endif
