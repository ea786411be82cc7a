// tarvesk: the desktop fiscal monitor, run from an installation folder (the
// current directory, or --carpeta DIR).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/opciones.h"
#include "config/ui/menu_opciones.h"
#include "startup/ui/aplicacion.h"
#include "startup/ui/programa.h"
#include "startup/ui/sin_instalacion.h"
#include "uikit/ui/reloj_qt.h"
#include "zreports/ui/menu_zetas.h"

int main(int argc, char** argv) {
    // Our options are read before Qt sees the line, so --help and --version
    // answer without a display; Qt's own (-platform ...) pass through.
    std::vector<std::string> nuestros, de_qt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-platform" || a == "-display" || a == "-style") {
            de_qt.push_back(a);
            if (i + 1 < argc) de_qt.emplace_back(argv[++i]);
        } else {
            nuestros.push_back(a);
        }
    }
    std::string carpeta;
    auto analisis = tarvesk::cli::analiza(
        {"",
         "",
         0,
         0,
         "El monitor fiscal de escritorio, sobre la instalación de la carpeta actual.",
         {tarvesk::cli::carpeta(carpeta)},
         "tarvesk"},
        nuestros);
    if (!analisis.sigue) return analisis.salida;
    if (!carpeta.empty() && chdir(carpeta.c_str()) != 0) {
        std::fprintf(stderr, "No se pudo entrar en la carpeta %s: %s\n", carpeta.c_str(),
                     std::strerror(errno));
        return tarvesk::cli::salida_fallo;
    }
    std::vector<char*> para_qt{argv[0]};
    for (auto& a : de_qt) para_qt.push_back(a.data());
    int argc_qt = static_cast<int>(para_qt.size());
    para_qt.push_back(nullptr);
    tarvesk::ui::AplicacionTarvesk app(argc_qt, para_qt.data());
    // A second start ends at once, silently, before any table is touched.
    if (tarvesk::ui::ya_abierta("TARVESK")) return 0;
    // Outside an installation: one dialog, and nothing written before the choice.
    if (!tarvesk::ui::asegura_instalacion()) return tarvesk::cli::salida_fallo;

    tarvesk::ui::RelojQt reloj;
    using namespace tarvesk::ui;
    const Formularios formularios{abre_reportes, abre_obtener_z, abre_opciones, z_al_dia};
    tarvesk::ui::Programa programa(reloj, std::filesystem::current_path(), formularios);
    app.pon_kit(&programa.kit, {}, [&] { return programa.tablas.alias_actual(); });
    programa.carga();
    app.pon_kit(&programa.kit, programa.soporte, [&] { return programa.tablas.alias_actual(); });
    return programa.corre();
}
