#pragma once
// Independent readers of the files this area writes: Debian's Python modules.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvesk::prueba {

// Runs a reader script of this folder on `archivo`; its output's lines, and
// `ok` false when the reader failed.
inline std::vector<std::string> lee_con_python(const char* guion,
                                               const std::filesystem::path& archivo, bool& ok) {
    std::string orden = std::string("/usr/bin/python3 '") + TARVESK_FUENTES + "/tests/zreports/" +
                        guion + "' '" + archivo.string() + "' 2>&1";
    std::vector<std::string> lineas;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) {
        ok = false;
        return lineas;
    }
    std::string actual;
    int c;
    while ((c = std::fgetc(p)) != EOF) {
        if (c == '\n') {
            lineas.push_back(actual);
            actual.clear();
        } else {
            actual += static_cast<char>(c);
        }
    }
    if (!actual.empty()) lineas.push_back(actual);
    ok = pclose(p) == 0;
    return lineas;
}

// A fresh folder under the system's temporary folder for one test.
inline std::filesystem::path carpeta_temporal(const std::string& nombre) {
    auto d = std::filesystem::temp_directory_path() /
             ("tarvesk-" + nombre + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    return d;
}

}  // namespace tarvesk::prueba
