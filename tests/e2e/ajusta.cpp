// ajusta-instalacion DIR TABLA campo=valor...: sets fields of the first
// record of a settings table of an installation, for the end-to-end runs and
// the demo. Values are UTF-8 on the command line; numbers and logicals
// (T/F) go by the field's type.
#include <cstdio>
#include <string>

#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "startup/inicio.h"

int main(int argc, char** argv) {
    using namespace tarvesk;
    if (argc < 4) {
        std::fprintf(stderr, "uso: ajusta-instalacion DIR TABLA campo=valor...\n");
        return 2;
    }
    Estado e;
    carpetas_de(e, argv[1]);
    AvisosGrabados avisos;
    RelojSistema reloj;
    Tablas t(e, avisos, reloj);
    if (!t.abrir(argv[2])) {
        std::fprintf(stderr, "no se abre %s: %s\n", argv[2], t.ultimo_error().c_str());
        return 1;
    }
    dbf::Tabla& x = t.actual();
    if (!x.primero() && !x.agrega()) return 1;
    for (int i = 3; i < argc; ++i) {
        std::string par = argv[i];
        auto igual = par.find('=');
        if (igual == std::string::npos) return 2;
        std::string campo = par.substr(0, igual), valor = cp1252_de_utf8(par.substr(igual + 1));
        int k = x.indice(campo);
        if (k < 0) {
            std::fprintf(stderr, "%s no tiene el campo %s\n", argv[2], campo.c_str());
            return 1;
        }
        char tipo = x.campos()[static_cast<std::size_t>(k)].tipo;
        dbf::Valor v = valor;
        if (tipo == 'L') v = valor == "T" || valor == "t" || valor == "1";
        if (tipo == 'N' || tipo == 'F' || tipo == 'I')
            v = static_cast<long long>(lee_numero(valor).value_or(0));
        if (!x.reemplaza(campo, v)) {
            std::fprintf(stderr, "%s.%s: %s\n", argv[2], campo.c_str(), x.error().c_str());
            return 1;
        }
    }
    return 0;
}
