#pragma once
// A scratch folder of this fuzzing process, in memory where the system has it.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace tarvesk::fuzz {

inline const std::filesystem::path& carpeta() {
    static const std::filesystem::path c = [] {
        // A worker that libFuzzer ends without running exit handlers leaves
        // its folder behind: under TARVESK_FUZZ_RAIZ the run removes them all.
        const char* raiz = std::getenv("TARVESK_FUZZ_RAIZ");
        std::string plantilla = raiz && *raiz                   ? raiz
                                : access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                                                : "/tmp";
        plantilla += "/tarvesk-fuzz-XXXXXX";
        if (!mkdtemp(plantilla.data())) abort();
        std::filesystem::path p = plantilla;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(carpeta(), ec);
        });
        return p;
    }();
    return c;
}

inline void escribe(const std::filesystem::path& p, std::string_view datos) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(datos.data(), static_cast<std::streamsize>(datos.size()));
}

}  // namespace tarvesk::fuzz
