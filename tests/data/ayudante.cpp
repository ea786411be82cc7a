// Second process of the table tests. Each order prints "listo" once it holds
// what it was asked for:
//   exclusivo RUTA  open exclusively until its input ends
//   bloquea RUTA    open shared and lock the whole table; on an input line
//                   release it and print "suelto"; exit when the input ends
//   agrega RUTA     append numbered records for ever (to be killed)
//   lotes RUTA      append batches of 22 records ("B lote k") for ever (to be killed)
#include <cstdio>
#include <string>
#include <vector>

#include "comun/reloj.h"
#include "data/dbf.h"

using namespace tarvesk;

namespace {
bool espera_linea() {
    char buf[64];
    return std::fgets(buf, sizeof buf, stdin) != nullptr;
}
void di(const char* s) {
    std::printf("%s\n", s);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::string orden = argv[1], error;
    RelojSistema reloj;
    auto modo = orden == "exclusivo" ? dbf::Apertura::exclusiva : dbf::Apertura::compartida;
    auto t = dbf::Tabla::abre(argv[2], modo, error, &reloj);
    if (!t) {
        std::printf("error %s\n", error.c_str());
        return 1;
    }
    if (orden == "exclusivo") {
        di("listo");
        while (espera_linea()) {
        }
    } else if (orden == "bloquea") {
        if (!t->bloquea()) return 1;
        di("listo");
        espera_linea();
        t->desbloquea();
        di("suelto");
        while (espera_linea()) {
        }
    } else if (orden == "agrega") {
        for (long n = 1;; ++n) {
            dbf::FechaHora f{{2024, 1, 2}, 3, 4, 5, static_cast<int>(n % 1000)};
            if (!t->agrega({{"fecha", f}, {"linea", "registro " + std::to_string(n)}})) return 1;
            if (n == 1) di("listo");
        }
    } else if (orden == "lotes") {
        dbf::FechaHora f{{2024, 1, 2}, 3, 4, 5, 0};
        for (long lote = 1;; ++lote) {
            std::vector<dbf::Valores> registros;
            for (int k = 1; k <= 22; ++k)
                registros.push_back(
                    {{"fecha", f},
                     {"linea", "B " + std::to_string(lote) + " " + std::to_string(k)}});
            if (!t->agrega_lote(registros)) return 1;
            if (lote == 1) di("listo");
        }
    }
    return 0;
}
