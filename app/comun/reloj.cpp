#include "reloj.h"

#include <time.h>

#include <thread>

namespace tarvesk {

Reloj::Instante RelojSistema::ahora() {
    return std::chrono::system_clock::now();
}

Reloj::Instante RelojSistema::ultimo_tic() {
    timespec t{};
    if (::clock_gettime(CLOCK_REALTIME_COARSE, &t) != 0) return {};
    return Instante(std::chrono::duration_cast<Instante::duration>(
        std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

void RelojSistema::espera(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

}  // namespace tarvesk
