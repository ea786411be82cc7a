#pragma once
// Runs a program through the shell and keeps what it said and how it ended.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tarvesk::prueba {

struct Salida {
    int codigo = -1;
    std::string texto;  // standard output
};

// `orden` runs in sh; its error stream joins the output when `juntos`.
inline Salida ejecuta(const std::string& orden, bool juntos = true) {
    Salida s;
    FILE* p = popen((orden + (juntos ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    if (!p) return s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) s.texto.append(buf, n);
    int st = pclose(p);
    s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return s;
}

inline std::string bin(const std::string& programa) {
    return std::string(TARVESK_BIN) + "/" + programa;
}

}  // namespace tarvesk::prueba
