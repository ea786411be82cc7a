// dornix-sim: one simulated Dornix printer on a pseudo-terminal and on
// 127.0.0.1 TCP, for the demo and for people trying the library by hand.
//
//   dornix-sim [--carpeta DIR] [--tcp PUERTO] [--baudios N] [--registro R]
//              [--rif RIF] [--falla F]...
//
// Prints the device to use as DN_COM<n> and the TCP port, then serves until
// stopped. Each line on standard input such as "falla ocupada:3000" queues a
// fault for the next request.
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
         "Cada línea \"falla F\" de la entrada estándar añade una falla.",
         {tarvesk::cli::texto("carpeta", "DIR", carpeta, "carpeta de su memoria"),
          entero("tcp", "PUERTO", puerto, "puerta TCP (0: una libre)"),
          entero("baudios", "N", baudios, "velocidad simulada de la línea"),
          tarvesk::cli::texto("registro", "R", ajustes.registro, "número de registro"),
          tarvesk::cli::texto("rif", "RIF", ajustes.rif, "RIF del contribuyente"), falla},
         "dornix-sim"},
        {argv + 1, argv + argc});
    if (!a.sigue) return a.salida;
    ajustes.carpeta = carpeta;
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
