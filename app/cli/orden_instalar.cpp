// tarvesk-cli instalar DIR: a new installation folder with its pristine tables.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "comun/texto.h"
#include "data/esquemas.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

int instalar(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "Uso: tarvesk-cli instalar DIR\n");
        return 2;
    }
    fs::path dir = args[0];
    std::error_code ec;
    for (const char* sub : {"origen", "sistema", "datos", "audio"}) {
        fs::create_directories(dir / sub, ec);
        if (!fs::is_directory(dir / sub)) {
            std::fprintf(stderr, "tarvesk-cli: no se puede crear la carpeta %s\n",
                         (dir / sub).c_str());
            return 1;
        }
    }
    std::string error;
    if (!crea_origen(dir / "origen", error)) {
        std::fprintf(stderr, "tarvesk-cli: %s\n", utf8_de_1252(error).c_str());
        return 1;
    }
    // The station-folder check looks for this link; the program it points to
    // is the one built beside this tool, which may not be built yet.
    fs::path programa = fs::read_symlink("/proc/self/exe", ec).parent_path() / "tarvesk";
    fs::path enlace = dir / "tarvesk";
    if (fs::is_symlink(enlace, ec) || fs::exists(enlace, ec)) fs::remove(enlace, ec);
    fs::create_symlink(programa, enlace, ec);
    if (ec) {
        std::fprintf(stderr, "tarvesk-cli: no se puede crear el enlace %s\n", enlace.c_str());
        return 1;
    }
    std::printf("Instalaci\xC3\xB3n creada en %s\n", fs::absolute(dir).c_str());
    for (const auto& e : esquemas())
        if (!e.transitoria) std::printf("  origen/%s.dbf\n", e.nombre.c_str());
    std::printf("  tarvesk -> %s\n", programa.c_str());
    return 0;
}

const Orden orden{"instalar", "DIR", "crea una carpeta de instalaci\xC3\xB3n con sus tablas",
                  &instalar};

}  // namespace

}  // namespace tarvesk::cli
