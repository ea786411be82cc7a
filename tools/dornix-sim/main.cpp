// dornix-sim: one simulated Dornix printer on a pseudo-terminal and on
// 127.0.0.1 TCP, for the demo and for people trying the library by hand.
//
//   dornix-sim [--carpeta DIR] [--tcp PUERTO] [--baudios N] [--registro R]
//              [--rif RIF] [--falla F]...
//
// Prints the device to use as DN_COM<n> and the TCP port, then serves until
// stopped. Each line on standard input such as "falla ocupada:3000" queues a
// fault for the next request.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/opciones.h"
#include "puerto_pty.h"
#include "puerto_tcp.h"

namespace {

volatile std::sig_atomic_t parar = 0;

void al_parar(int) {
    parar = 1;
}

}  // namespace

int main(int argc, char** argv) {
    dornix::Ajustes ajustes;
    std::string carpeta = ".";
    int puerto = 0, baudios = 0;
    std::vector<dornix::Falla> fallas;
    using tarvesk::cli::Opcion;
    auto entero = [](const char* largo, const char* valor, int& destino, const char* ayuda) {
        return Opcion{largo, valor, ayuda, [&destino](const std::string& v, std::string&) {
                          auto r = std::from_chars(v.data(), v.data() + v.size(), destino);
                          return r.ec == std::errc{} && r.ptr == v.data() + v.size() &&
                                 destino >= 0;
                      }};
    };
    Opcion falla{"falla", "F", "una falla para la próxima petición (se puede repetir)",
                 [&](const std::string& v, std::string&) {
                     auto f = dornix::lee_falla(v);
                     if (f) fallas.push_back(*f);
                     return f.has_value();
                 }};
    auto a = tarvesk::cli::analiza(
        {"",
         "",
         0,
         0,
         "Una impresora Dornix simulada en un pseudoterminal y en TCP 127.0.0.1, para pruebas.\n"
         "Cada línea \"falla F\" de la entrada estándar añade una falla.\n"
         "En DIR quedan la memoria fiscal (memoria_fiscal.txt), los números y acumulados\n"
         "del día (contadores.txt), el diario de peticiones y el rollo; al arrancar de\n"
         "nuevo con la misma carpeta la numeración sigue. Un documento abierto no se\n"
         "guarda: tras reiniciar ya no está abierto y no tomó número.",
         {tarvesk::cli::texto("carpeta", "DIR", carpeta,
                              "carpeta de su memoria fiscal, contadores, diario y rollo"),
          entero("tcp", "PUERTO", puerto, "puerta TCP (0: una libre)"),
          entero("baudios", "N", baudios, "velocidad simulada de la línea"),
          tarvesk::cli::texto("registro", "R", ajustes.registro, "número de registro"),
          tarvesk::cli::texto("rif", "RIF", ajustes.rif, "RIF del contribuyente"), falla},
         "dornix-sim"},
        {argv + 1, argv + argc});
    if (!a.sigue) return a.salida;
    ajustes.carpeta = carpeta;
    // SIGINT and SIGTERM stay blocked everywhere but in the waits below, which
    // unblock them atomically: a stop between a test of `parar` and the wait
    // cannot be lost, and the simulator's threads (which inherit the mask)
    // never take it.
    sigset_t paradas, antes;
    sigemptyset(&paradas);
    sigaddset(&paradas, SIGINT);
    sigaddset(&paradas, SIGTERM);
    sigprocmask(SIG_BLOCK, &paradas, &antes);
    struct sigaction sa {};
    sa.sa_handler = al_parar;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    try {
        dornix::Simulador sim(ajustes, baudios);
        for (const auto& f : fallas) sim.falla_siguiente(f);
        dornix::SimPty pty(sim);
        dornix::HiloPty hilo(pty);
        dornix::SimTcp tcp(sim, uint16_t(puerto));
        std::printf("DN_COM1=%s\nTCP 127.0.0.1:%u\n", pty.ruta().c_str(), unsigned(tcp.puerto()));
        std::fflush(stdout);
        auto orden = [&](const std::string& linea) {
            if (linea.rfind("falla ", 0) != 0) return;
            if (auto f = dornix::lee_falla(linea.substr(6)))
                sim.falla_siguiente(*f);
            else
                std::cerr << "falla desconocida: " << linea.substr(6) << "\n";
        };
        std::string pendiente;
        bool entrada = true;  // standard input still open
        while (!parar) {
            if (!entrada) {
                sigsuspend(&antes);
                continue;
            }
            pollfd p{0, POLLIN, 0};
            if (ppoll(&p, 1, nullptr, &antes) < 0) {
                if (errno != EINTR) entrada = false;
                continue;
            }
            char b[512];
            const ssize_t n = read(0, b, sizeof b);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {
                entrada = false;
                if (!pendiente.empty()) orden(pendiente);
                continue;
            }
            pendiente.append(b, size_t(n));
            for (size_t fin; (fin = pendiente.find('\n')) != std::string::npos;) {
                std::string linea = pendiente.substr(0, fin);
                if (!linea.empty() && linea.back() == '\r') linea.pop_back();
                pendiente.erase(0, fin + 1);
                orden(linea);
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "dornix-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
