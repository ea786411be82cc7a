#pragma once
// Text helpers over Windows-1252 byte strings, locale-independent.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "comun/cp1252.h"

namespace tarvesk {

std::string recorta(
    std::string_view s);  // leading and trailing blanks (space, tab, CR, LF) removed
std::string recorta_der(std::string_view s);             // trailing blanks removed
std::string_view recorta_der_vista(std::string_view s);  // the same, as a part of `s`
std::string mayusculas(std::string_view s);  // Windows-1252 capitals (ñ -> Ñ, á -> Á ...)
// The capital of one Windows-1252 letter; any other byte as it is.
constexpr unsigned char mayuscula_1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;  // à..þ except ÷
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;  // š œ ž
    if (c == 0xFF) return 0x9F;                              // ÿ
    return c;
}
bool igual_sin_caso(std::string_view a, std::string_view b);  // ASCII and Windows-1252 letters

// Numbers with "." as decimal point whatever the process locale says.
std::string con_decimales(double v, int decimales);  // fixed, rounded half away from zero
std::optional<double> lee_numero(
    std::string_view s);                    // leading/trailing blanks allowed; "" -> nullopt
std::string ceros(long long v, int ancho);  // zero-padded, e.g. ceros(7, 4) == "0007"

// Windows-1252 <-> UTF-8 at the edges (terminal, JSON, UI). Unmappable UTF-8 becomes '?'.
std::string utf8_de_1252(std::string_view s);
std::string cp1252_de_utf8(std::string_view s);

// The whole of a file's bytes; nullopt when it cannot be opened or read.
// Plain reads: a stream would set up the program's locale on first use.
std::optional<std::string> contenido_de(const std::filesystem::path& ruta);
// The rest of an open file's bytes, read to its end; `previsto` is the
// size expected (a file may have grown since it was looked at). nullopt on
// a read error. The descriptor stays open.
std::optional<std::string> lee_hasta_el_fin(int fd, std::size_t previsto);

// Why a system call failed, in the operator's words (errno).
std::string mensaje_errno(int e);

// Installation folders are case-insensitive: the entry of `carpeta` whose name
// equals `nombre` without regard to case (the exact name preferred). A
// folder's listing serves the next calls while its change times stay put.
std::optional<std::filesystem::path> busca_sin_caso(const std::filesystem::path& carpeta,
                                                    std::string_view nombre);
// The plain file of `carpeta` named `nombre` without regard to case: the
// exact name first, and whatever it names (a folder too), nothing else
// stands for it.
std::optional<std::filesystem::path> archivo_sin_caso(const std::filesystem::path& carpeta,
                                                      std::string_view nombre);
// The first of `nombres` that archivo_sin_caso finds, in one look at the
// folder for them all when a kept listing stands for it.
std::optional<std::filesystem::path> archivo_sin_caso(
    const std::filesystem::path& carpeta, std::initializer_list<std::string_view> nombres);
// Every entry of `carpeta` named `nombre` without regard to case, the exact
// name first, the others in the folder's order.
std::vector<std::filesystem::path> todas_sin_caso(const std::filesystem::path& carpeta,
                                                  std::string_view nombre);
// The same for each of `nombres`, in one look at the folder for them all.
std::vector<std::vector<std::filesystem::path>> todas_sin_caso(
    const std::filesystem::path& carpeta, const std::vector<std::string>& nombres);
// The bare names of those entries, in the folder's order, by each name of
// `nombres` in capitals; a name the folder does not hold is not a key. For
// many names a path each would cost more than the look at the folder.
std::unordered_map<std::string, std::vector<std::string>> nombres_sin_caso(
    const std::filesystem::path& carpeta, const std::vector<std::string>& nombres);

}  // namespace tarvesk
