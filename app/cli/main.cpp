#include <cstdio>
#include <cstring>

#include "ordenes.h"

namespace tarvesk::cli {

namespace {
std::vector<const Orden*>& ordenes() {
    static std::vector<const Orden*> lista;
    return lista;
}

void uso() {
    std::fprintf(stderr, "Uso: tarvesk-cli ORDEN [argumentos]\n\nÓrdenes:\n");
    for (auto* o : ordenes()) std::fprintf(stderr, "  %-10s %-28s %s\n", o->nombre, o->uso, o->ayuda);
}
}  // namespace

Orden::Orden(const char* n, const char* u, const char* a, Funcion f)
    : nombre(n), uso(u), ayuda(a), ejecuta(f) {
    ordenes().push_back(this);
}

}  // namespace tarvesk::cli

int main(int argc, char** argv) {
    using namespace tarvesk::cli;
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        uso();
        return argc < 2 ? 2 : 0;
    }
    for (auto* o : ordenes()) {
        if (!std::strcmp(o->nombre, argv[1])) return o->ejecuta({argv + 2, argv + argc});
    }
    std::fprintf(stderr, "tarvesk-cli: orden desconocida \"%s\"\n", argv[1]);
    uso();
    return 2;
}
