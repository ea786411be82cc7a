#pragma once
// Which document files of the watched pattern are complete: the pattern and
// its folder, the listing, the test for a file its writer still holds, and
// the status texts the monitor shows while it looks.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "comun/cp1252.h"
#include "comun/estado.h"

namespace tarvesk {

// The monitor's status texts (Windows-1252).
inline constexpr const char* m_f01 = "Impresión de documento en proceso..."_1252;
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
// With `reclamados`, the same reading of the folder also gives the names of
// the documents that have a claim journal beside them.
std::vector<std::string> lista(const Patron& p, std::set<std::string>* reclamados = nullptr);

// Whether another process still has the file open for writing.
enum class Escritura { libre, ocupado, desconocido };
Escritura escritura_de(const std::filesystem::path& ruta);

// Size, times and identity of a file: while all stay the same its text has
// not changed. A writer may put back the modification time; the status
// change time (ctime) and a new file's inode it cannot.
struct Huella {
    std::uintmax_t largo = 0;
    std::int64_t cambio_ns = 0;  // modification time
    std::int64_t estado_ns = 0;  // status change time
    std::uint64_t inodo = 0, dispositivo = 0;
    bool operator==(const Huella&) const = default;
};
bool huella_de(const std::filesystem::path& ruta, Huella& h);

// Whether a file whose last change is `h` may be trusted not to have changed
// unseen when it was read at `leido`. A timestamp is coarse (a few
// milliseconds here, two seconds on some shared folders): two writes that
// close together may leave the same one, so a file read so soon after its
// last change is read again at the next tick.
inline constexpr std::chrono::seconds asiento_huella{3};
bool asentada(const Huella& h, std::chrono::system_clock::time_point leido);

}  // namespace tarvesk
