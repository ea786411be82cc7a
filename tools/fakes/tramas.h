#pragma once
// The Z layouts shipped for the stand-in printers' Z answers: "PNP" for the
// comma-separated answer of PNPDLL.so, "TF" for the fixed-position answer of
// tf-ifuu.so and tf-ifss.so. Written from code, never kept as binaries.
#include <filesystem>
#include <string>

namespace tarvesk::falsos {

// Writes ztramapnp.dbf and ztramatf.dbf into `carpeta`, replacing them.
// False with the reason in Spanish.
bool crea_tramas(const std::filesystem::path& carpeta, std::string& error);

}  // namespace tarvesk::falsos
