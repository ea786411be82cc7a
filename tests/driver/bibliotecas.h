#pragma once
// Every shipped build of the library with the host program that loads it:
// DN64.so and DN32.so on Linux and, when the Windows builds are configured
// (TARVESK_WINE), DN64.DLL and DN32.DLL under 64- and 32-bit Wine in a
// prefix of the build. Each host finds its DLL beside it, as a shop
// installs it.
#include <stdlib.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace prueba {

struct Variante {
    std::string nombre;
    std::vector<std::string> argv;
    bool wine = false;
    int com = 12;  // a port above 9, which Windows reaches only as \\.\COMn
};

inline void PrintTo(const Variante& v, std::ostream* o) {
    *o << v.nombre;
}

inline std::vector<Variante> variantes(const std::string& bin) {
    std::vector<Variante> v = {{"Linux64", {bin + "/dn_anfitrion", bin + "/DN64.so"}}};
    if (std::filesystem::exists(bin + "/dn_anfitrion32"))
        v.push_back({"Linux32", {bin + "/dn_anfitrion32", bin + "/DN32.so"}});
#ifdef TARVESK_WINE
    auto con = [](const std::string& exe, const char* dll) {
        return std::vector<std::string>{"timeout", "-k", "10", "600", "wine", exe, dll};
    };
    v.push_back({"Wine64", con(TARVESK_WINE_WIN64 "/dn_anfitrion.exe", "DN64.DLL"), true, 12});
    v.push_back({"Wine32", con(TARVESK_WINE_WIN32 "/dn_anfitrion.exe", "DN32.DLL"), true, 13});
#endif
    return v;
}

// The host's environment. Linux: DN_COM<n> is the simulator's terminal.
// Wine: the prefix maps COM<n> to a link of its own, which is pointed at it.
inline std::vector<std::pair<std::string, std::string>> entorno(const Variante& v,
                                                                const std::string& pty,
                                                                bool por_tcp) {
    (void)por_tcp;
#ifdef TARVESK_WINE
    if (v.wine) {
        namespace fs = std::filesystem;
        if (!por_tcp) {
            const fs::path enlace =
                fs::path(TARVESK_WINE_PREFIJO).parent_path() / ("com" + std::to_string(v.com));
            const fs::path nuevo = enlace.string() + ".nuevo";
            fs::remove(nuevo);
            fs::create_symlink(pty, nuevo);
            fs::rename(nuevo, enlace);
        }
        return {{"WINEPREFIX", TARVESK_WINE_PREFIJO},
                {"WINEDEBUG", "-all"},
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""}};
    }
#endif
    return {{"DN_COM" + std::to_string(v.com), pty}};
}

// No Wine process outlives its host.
inline void acaba(const Variante& v) {
    (void)v;
#ifdef TARVESK_WINE
    if (v.wine)
        std::system("WINEPREFIX=" TARVESK_WINE_PREFIJO " timeout 30 wineserver -k 2>/dev/null");
#endif
}

}  // namespace prueba
