// The time per command over a 9600-baud serial line, for every shipped
// build loaded by a host program: DN64.so and DN32.so, and with the Windows
// builds DN64.DLL and DN32.DLL under Wine. The simulator paces its bytes as
// the line would (the 500-byte request before it answers, then each answer
// byte); the figure is the command's time as a ratio to that line time.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "anfitrion_externo.h"
#include "bibliotecas.h"
#include "puerto_pty.h"
#include "simulador.h"

namespace {

namespace fs = std::filesystem;
const std::string bin = TARVESK_BIN;

struct Medida {
    double orden_ms = 0, linea_ms = 0;
    int n = 0, fallos = 0;
};

void mide(const prueba::Variante& v, int vueltas) {
    char plantilla[] = "/tmp/dn-bench-anfitrion-XXXXXX";
    const fs::path carpeta = mkdtemp(plantilla);
    dornix::Ajustes a;
    a.carpeta = carpeta;
    dornix::Simulador sim(a, 9600);
    dornix::SimPty pty(sim);
    dornix::HiloPty hilo(pty);
    {
        prueba::AnfitrionExterno h(v.argv, prueba::entorno(v, pty.ruta(), false));
        if (h.espera(120000).nombre != "bits" ||
            h.llama("PFabrepuerto\t" + std::to_string(v.com)).resultado != "OK") {
            std::printf("%-8s | no se pudo abrir el puerto\n", v.nombre.c_str());
        } else {
            for (const char* orden : {"PFSerial", "PFestatus\tN", "PFLeereloj"}) {
                Medida m;
                for (int i = 0; i < vueltas; ++i) {
                    const auto r = h.llama(orden);
                    if (r.resultado.rfind("OK", 0) != 0) ++m.fallos;
                    // Answer bytes: STX, sequence, code, FS, the PFultimo text, ETX, checksum.
                    const auto u = h.llama("PFultimo");
                    const double bytes = 500.0 + 4 + double(u.resultado.size() - 3) + 5;
                    m.orden_ms += r.ms;
                    m.linea_ms += bytes * 10.0 / 9600.0 * 1000.0;
                    ++m.n;
                }
                std::string nombre = orden;
                if (nombre.find('\t') != std::string::npos) nombre[nombre.find('\t')] = ' ';
                std::printf("%-8s | %-12s | %9.1f | %9.1f | %6.3f | %d/%d\n", v.nombre.c_str(),
                            nombre.c_str(), m.orden_ms / m.n, m.linea_ms / m.n,
                            m.orden_ms / m.linea_ms, m.fallos, m.n);
                std::fflush(stdout);
            }
            h.llama("PFcierrapuerto");
        }
    }
    prueba::acaba(v);
    fs::remove_all(carpeta);
}

}  // namespace

int main(int argc, char** argv) {
    const int vueltas = argc > 1 ? std::atoi(argv[1]) : 5;
    std::printf("%-8s | %-12s | %9s | %9s | %6s | %s\n", "build", "orden", "orden_ms", "linea_ms",
                "razon", "fallos");
    for (const auto& v : prueba::variantes(bin)) mide(v, vueltas);
    return 0;
}
