#pragma once
// Subcommands of tarvesk-cli. Each orden_*.cpp registers itself:
//   static const Orden orden{"instalar", "DIR", "crea una instalación", &ejecuta};
#include <string>
#include <vector>

namespace tarvesk::cli {

struct Orden {
    using Funcion = int (*)(const std::vector<std::string>& argumentos);
    Orden(const char* nombre, const char* uso, const char* ayuda, Funcion f);
    const char* nombre;
    const char* uso;
    const char* ayuda;
    Funcion ejecuta;
};

}  // namespace tarvesk::cli
