#pragma once
// Files that hold a customer's document (claim journals, answer files, the
// refused and set-aside copies) are no more open than the document was: they
// take its owner, group and mode, never wider, whoever runs the monitor.
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

namespace tarvesk {

// Owner, group and permission bits of the document; nullopt when it is gone.
std::optional<struct stat> permisos_de(const std::filesystem::path& documento);

// Gives the open file `fd` the document's owner and group (where this user
// may) and its mode bits; a file that cannot take the owner keeps ours but
// never a mode wider than the document's.
void iguala_permisos(int fd, const std::optional<struct stat>& doc);

// Writes `texto` as `destino` atomically: a temporary beside it, written,
// synced, given the document's permissions and renamed over it, then the
// folder synced. False, with the reason in `error`, when any step failed;
// nothing is left half-written.
bool escribe_atomico(const std::filesystem::path& destino, const std::string& texto,
                     const std::optional<struct stat>& doc, std::string& error);

// Creates `carpeta` (and its parents) with at most the document's
// permission bits plus the search bits they imply.
bool crea_carpeta(const std::filesystem::path& carpeta, const std::optional<struct stat>& doc,
                  std::string& error);

}  // namespace tarvesk
