// tarvesk-origen DIR: writes the pristine copy of every table into DIR. The
// build runs it so that build/origen/ always matches the table definitions.
#include <cstdio>

#include "comun/texto.h"
#include "data/esquemas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Uso: tarvesk-origen DIR\n");
        return 2;
    }
    std::string error;
    if (!tarvesk::crea_origen(argv[1], error)) {
        std::fprintf(stderr, "tarvesk-origen: %s\n", tarvesk::utf8_de_1252(error).c_str());
        return 1;
    }
    return 0;
}
