#include "reloj.h"

#include <thread>

namespace tarvesk {

Reloj::Instante RelojSistema::ahora() {
    return std::chrono::system_clock::now();
}

void RelojSistema::espera(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

}  // namespace tarvesk
