// crea-tramas DIR: writes the initial Z layouts into DIR, for the tests.
#include <cstdio>
#include <string>

#include "zreports/tramas_iniciales.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: crea-tramas CARPETA\n");
        return 2;
    }
    std::string error;
    if (!tarvesk::crea_tramas(argv[1], error)) {
        std::fprintf(stderr, "crea-tramas: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
