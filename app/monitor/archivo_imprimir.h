#pragma once
// Which document files of the watched pattern are complete: the pattern and
// its folder, the listing, the test for a file its writer still holds, and
// the status texts the monitor shows while it looks.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "comun/estado.h"

namespace tarvesk {

// The monitor's status texts (Windows-1252).
inline constexpr const char* m_f01 = "Impresi\xF3n de documento en proceso...";
inline constexpr const char* m_f02 = "Archivo Formato Fiscal Incompleto";
inline constexpr const char* m_f03 = "Error de lectura del Archivo Fiscal";
inline constexpr const char* m_f04 = "Archivo Fiscal no disponible";
inline constexpr const char* m_f05 = "Esperando documento fiscal...";
inline constexpr const char* m_f06 =
    "Error de RIF, modifique sus Opciones y Verifique su Impresora";
inline constexpr const char* m_f07 =
    "Error en el archivo de Estatus Fiscal, Verifique la impresora!";

// The watched pattern split into its folder and its file name. With the
// queue off the wildcards are dropped, so the name names one file. A
// relative folder (or none) lies in the working folder.
struct Patron {
    std::filesystem::path carpeta;
    std::string nombre;
};
Patron patron_de(const Estado& e);

// A file name against a pattern of "*" and "?", without regard to case.
bool coincide(std::string_view nombre, std::string_view patron);

// The regular, visible files of the folder matching the pattern, by name.
std::vector<std::string> lista(const Patron& p);

// Whether another process still has the file open for writing.
enum class Escritura { libre, ocupado, desconocido };
Escritura escritura_de(const std::filesystem::path& ruta);

// Size and modification time, to tell a file still growing where the
// filesystem cannot say who holds it.
struct Huella {
    std::uintmax_t largo = 0;
    std::int64_t cambio_ns = 0;
    bool operator==(const Huella&) const = default;
};
bool huella_de(const std::filesystem::path& ruta, Huella& h);

}  // namespace tarvesk
