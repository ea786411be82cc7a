// dornix-sim: one simulated Dornix printer on a pseudo-terminal and on
// 127.0.0.1 TCP, for the demo and for people trying the library by hand.
//
//   dornix-sim [--carpeta DIR] [--tcp PUERTO] [--baudios N] [--registro R]
//              [--rif RIF] [--falla F]...
//
// Prints the device to use as DN_COM<n> and the TCP port, then serves until
// stopped. Each line on standard input such as "falla ocupada:3000" queues a
// fault for the next request.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "puerto_pty.h"
#include "puerto_tcp.h"

namespace {

volatile std::sig_atomic_t parar = 0;

void al_parar(int) {
    parar = 1;
}

int uso() {
    std::cerr << "uso: dornix-sim [--carpeta DIR] [--tcp PUERTO] [--baudios N] [--registro R] "
                 "[--rif RIF] [--falla F]...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    dornix::Ajustes ajustes;
    ajustes.carpeta = ".";
    int puerto = 0, baudios = 0;
    std::vector<dornix::Falla> fallas;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return uso();
        const std::string v = argv[++i];
        if (a == "--carpeta") {
            ajustes.carpeta = v;
        } else if (a == "--tcp") {
            puerto = std::stoi(v);
        } else if (a == "--baudios") {
            baudios = std::stoi(v);
        } else if (a == "--registro") {
            ajustes.registro = v;
        } else if (a == "--rif") {
            ajustes.rif = v;
        } else if (a == "--falla") {
            auto f = dornix::lee_falla(v);
            if (!f) return uso();
            fallas.push_back(*f);
        } else {
            return uso();
        }
    }
    try {
        dornix::Simulador sim(ajustes, baudios);
        for (const auto& f : fallas) sim.falla_siguiente(f);
        dornix::SimPty pty(sim);
        dornix::HiloPty hilo(pty);
        dornix::SimTcp tcp(sim, uint16_t(puerto));
        std::printf("DN_COM1=%s\nTCP 127.0.0.1:%u\n", pty.ruta().c_str(), unsigned(tcp.puerto()));
        std::fflush(stdout);
        // Without SA_RESTART, so a stop also ends a wait for a control line.
        struct sigaction sa {};
        sa.sa_handler = al_parar;
        sigaction(SIGINT, &sa, nullptr);
        sigaction(SIGTERM, &sa, nullptr);
        std::string linea;
        while (!parar && std::getline(std::cin, linea)) {
            if (linea.rfind("falla ", 0) != 0) continue;
            if (auto f = dornix::lee_falla(linea.substr(6)))
                sim.falla_siguiente(*f);
            else
                std::cerr << "falla desconocida: " << linea.substr(6) << "\n";
        }
        while (!parar) pause();
    } catch (const std::exception& e) {
        std::cerr << "dornix-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
