#pragma once
// Small settings files of "clave=valor" lines, Windows-1252 like the tables:
// the installation's (ajustes_instalacion, in the base folder) and the
// workstation's own (ajustes_estacion, in its working folder).
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

#include "comun/estado.h"

namespace tarvesk {

using Ajustes = std::map<std::string, std::string, std::less<>>;

inline constexpr const char* archivo_ajustes = "tarvesk.ini";

// The settings of a file; empty when it is missing. Blank lines and lines
// starting with "#" or ";" are skipped; keys are compared in lower case.
Ajustes lee_ajustes(const std::filesystem::path& archivo);
// Sets one key in a file, keeping its other lines. False when it cannot be written.
bool escribe_ajuste(const std::filesystem::path& archivo, std::string_view clave,
                    std::string_view valor);
std::string ajuste(const Ajustes& a, std::string_view clave, std::string_view omision = {});
bool ajuste_si(const Ajustes& a, std::string_view clave);  // "1", "si", "s", "true" ...
// Each text whose key is set takes its value; the others keep theirs.
void toma_ajustes(const Ajustes& a,
                  std::initializer_list<std::pair<const char*, std::string*>> textos);

// Where each kind lives: the installation's in the base folder c_carpeta
// (shared by the stations of a station installation), the workstation's in
// its own working folder zubica.
std::filesystem::path ajustes_instalacion(const Estado& e);
std::filesystem::path ajustes_estacion(const Estado& e);

}  // namespace tarvesk
