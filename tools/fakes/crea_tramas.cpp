// crea-tramas DIR: writes the Z layouts of the stand-in printers into DIR.
#include <cstdio>
#include <string>

#include "tramas.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: crea-tramas CARPETA\n");
        return 2;
    }
    std::string error;
    if (!tarvesk::falsos::crea_tramas(argv[1], error)) {
        std::fprintf(stderr, "crea-tramas: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
