#pragma once
// An installation of the test bench: the stand-in libraries linked into
// its bibliotecas/ folder, where the programs look for a printer library.
// The tests run with TARVESK_BANCO_DE_PRUEBAS=1, so the stand-ins are taken.
#include <filesystem>
#include <system_error>

namespace tarvesk::prueba {

inline bool pon_banco(const std::filesystem::path& instalacion) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(instalacion / "bibliotecas", ec);
    for (const char* b : {"PNPDLL.so", "tf-ifuu.so", "tf-ifss.so"}) {
        fs::path enlace = instalacion / "bibliotecas" / b;
        fs::remove(enlace, ec);
        fs::create_symlink(fs::path(TARVESK_BANCO) / b, enlace, ec);
        if (ec) return false;
    }
    return true;
}

}  // namespace tarvesk::prueba
