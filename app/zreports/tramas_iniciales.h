#pragma once
// The Z layouts every installation starts with: "PNP" for the PNP family's
// comma-separated Z answer, "TF" for The Factory's fixed-position one.
// Written from code, never kept as binaries; the shop adjusts them in the
// layout editor.
#include <filesystem>
#include <string>

namespace tarvesk {

// Writes ztramapnp.dbf and ztramatf.dbf into `carpeta`, replacing them.
// False with the reason in Spanish.
bool crea_tramas(const std::filesystem::path& carpeta, std::string& error);

}  // namespace tarvesk
