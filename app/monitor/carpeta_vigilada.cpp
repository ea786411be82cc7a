#include "carpeta_vigilada.h"

#include <filesystem>
#include <system_error>

#include "comun/cp1252.h"
#include "monitor/archivo_imprimir.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::optional<std::string> carpeta_vigilada_ausente(const Estado& e) {
    Patron p = patron_de(e);
    std::error_code ec;
    if (fs::is_directory(p.carpeta, ec)) return std::nullopt;
    std::string carpeta = p.carpeta.lexically_normal().string();
    return "La carpeta de \"Archivo Fiscal:\" no existe: " + carpeta +
           " (revise mayúsculas y minúsculas en Opciones y parámetros del Sistema)"_1252;
}

std::optional<std::string> carpeta_vigilada_ausente(const Estado& e, const std::string& archifis) {
    Estado copia = e;
    copia.c_archifis = archifis;
    return carpeta_vigilada_ausente(copia);
}

}  // namespace tarvesk
