#include "parada.h"

#include <signal.h>

namespace tarvesk::cli {

namespace {

volatile sig_atomic_t pedida = 0;

void al_parar(int) {
    pedida = 1;
}

}  // namespace

void captura_parada() {
    struct sigaction sa {};
    sa.sa_handler = al_parar;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool parada_pedida() {
    return pedida != 0;
}

}  // namespace tarvesk::cli
