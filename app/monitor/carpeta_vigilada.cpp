#include "carpeta_vigilada.h"

#include <filesystem>
#include <system_error>

#include "monitor/archivo_imprimir.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::optional<std::string> carpeta_vigilada_ausente(const Estado& e) {
    Patron p = patron_de(e);
    std::error_code ec;
    if (fs::is_directory(p.carpeta, ec)) return std::nullopt;
    std::string carpeta = p.carpeta.lexically_normal().string();
    return "La carpeta de \"Archivo Fiscal:\" no existe: " + carpeta +
           " (revise may\xFAsculas y min\xFAsculas en Opciones y par\xE1metros del Sistema)";
}

std::optional<std::string> carpeta_vigilada_ausente(const Estado& e, const std::string& archifis) {
    Estado copia = e;
    copia.c_archifis = archifis;
    return carpeta_vigilada_ausente(copia);
}

}  // namespace tarvesk
