#include <cstdio>
#include <cstring>

#include "cli/opciones.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {
std::vector<const Orden*>& ordenes() {
    static std::vector<const Orden*> lista;
    return lista;
}

void uso(std::FILE* a) {
    std::fprintf(a, "Uso: tarvesk-cli ORDEN [argumentos]\n\nÓrdenes:\n");
    for (auto* o : ordenes()) std::fprintf(a, "  %-10s %-28s %s\n", o->nombre, o->uso, o->ayuda);
    std::fprintf(a,
                 "\nCada orden explica sus opciones con --help (tarvesk-cli ORDEN --help).\n"
                 "Estado de salida: 0 bien, 1 fallo, 2 uso incorrecto.\n");
}
}  // namespace

Orden::Orden(const char* n, const char* u, const char* a, Funcion f)
    : nombre(n), uso(u), ayuda(a), ejecuta(f) {
    ordenes().push_back(this);
}

}  // namespace tarvesk::cli

int main(int argc, char** argv) {
    using namespace tarvesk::cli;
    if (argc < 2) {
        uso(stderr);
        return salida_uso;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        uso(stdout);
        return salida_bien;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("%s\n", version_de("tarvesk-cli").c_str());
        return salida_bien;
    }
    for (auto* o : ordenes()) {
        if (!std::strcmp(o->nombre, argv[1])) return o->ejecuta({argv + 2, argv + argc});
    }
    std::fprintf(stderr, "tarvesk-cli: orden desconocida \"%s\"\n", argv[1]);
    uso(stderr);
    return salida_uso;
}
