// tarvesk-cli instalar DIR: a new installation folder with its pristine tables.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "cli/opciones.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

// The installation's settings file with an initial password of its own: a
// six-digit code drawn at random, so no two installations share one and none
// is built into the program. An existing file is kept as it is.
bool pon_clave_inicial(const fs::path& dir, std::string& clave) {
    fs::path ini = dir / "tarvesk.ini";
    std::error_code ec;
    if (fs::exists(ini, ec)) return true;
    std::random_device azar;
    std::uniform_int_distribution<int> digito(0, 9);
    for (int i = 0; i < 6; ++i) clave += static_cast<char>('0' + digito(azar));
    std::ofstream f(ini, std::ios::binary);
    f << "clave_inicial=" << clave << "\n";
    f.close();
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write, ec);
    return static_cast<bool>(f);
}

int instalar(const std::vector<std::string>& args) {
    Analisis a = analiza(
        {"instalar", "DIR", 1, 1, "Crea una carpeta de instalaci\xC3\xB3n con sus tablas.", {}},
        args);
    if (!a.sigue) return a.salida;
    fs::path dir = a.posicionales[0];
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
    std::string clave;
    if (!pon_clave_inicial(dir, clave)) {
        std::fprintf(stderr, "tarvesk-cli: no se puede escribir %s\n",
                     (dir / "tarvesk.ini").c_str());
        return 1;
    }
    std::printf("Instalaci\xC3\xB3n creada en %s\n", fs::absolute(dir).c_str());
    for (const auto& e : esquemas())
        if (!e.transitoria) std::printf("  origen/%s.dbf\n", e.nombre.c_str());
    std::printf("  tarvesk -> %s\n", programa.c_str());
    if (!clave.empty())
        std::printf(
            "Clave inicial del USUARIO INICIAL: %s (tarvesk.ini; c\xC3\xA1mbiela en el "
            "formulario de usuarios)\n",
            clave.c_str());
    return 0;
}

const Orden orden{"instalar", "DIR", "crea una carpeta de instalaci\xC3\xB3n con sus tablas",
                  &instalar};

}  // namespace

}  // namespace tarvesk::cli
