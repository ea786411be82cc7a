// tarvesk: the desktop fiscal monitor, run from an installation folder (the
// current directory, or --carpeta DIR).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "startup/ui/aplicacion.h"
#include "startup/ui/bloq_mayus.h"
#include "startup/ui/programa.h"
#include "uikit/ui/reloj_qt.h"

int main(int argc, char** argv) {
    tarvesk::ui::AplicacionTarvesk app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--carpeta") == 0 && i + 1 < argc) {
            if (chdir(argv[++i]) != 0) {
                std::fprintf(stderr, "No se pudo entrar en la carpeta %s: %s\n", argv[i],
                             std::strerror(errno));
                return 2;
            }
        }
    }
    // A second start ends at once, silently, before any table is touched.
    if (tarvesk::ui::ya_abierta("TARVESK")) return 0;
    tarvesk::ui::enciende_mayusculas();

    tarvesk::ui::RelojQt reloj;
    tarvesk::ui::Programa programa(reloj, std::filesystem::current_path());
    app.pon_kit(&programa.kit, {}, [&] { return programa.tablas.alias_actual(); });
    programa.carga();
    app.pon_kit(&programa.kit, programa.soporte, [&] { return programa.tablas.alias_actual(); });
    return programa.corre();
}
