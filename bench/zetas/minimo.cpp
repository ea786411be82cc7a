// The least a process can do to read Zs from the stand-in: load it, make the
// calls of a run one after the other, and write each Z's answer to a file of
// its own. Nothing else: no tables, no checks, no exports. Its time against
// the stand-in's own shows what any reader of Zs pays besides the printer.
//
//   zetas-minimo LIBRARY CALLS FOLDER
//
// CALLS holds a call a line: a mark ('*' when its answer is a Z's, '-'
// otherwise), the operation and up to three arguments, separated by tabs.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Llamada {
    bool zeta = false;
    void* f = nullptr;
    std::vector<std::string> args;
};

std::vector<std::string> parte(const std::string& linea) {
    std::vector<std::string> r;
    std::size_t i = 0;
    for (std::size_t t; (t = linea.find('\t', i)) != std::string::npos; i = t + 1)
        r.push_back(linea.substr(i, t - i));
    r.push_back(linea.substr(i));
    return r;
}

const char* llama(const Llamada& c) {
    using F0 = const char* (*)();
    using F1 = const char* (*)(const char*);
    using F2 = const char* (*)(const char*, const char*);
    using F3 = const char* (*)(const char*, const char*, const char*);
    const auto& a = c.args;
    switch (a.size()) {
        case 0:
            return reinterpret_cast<F0>(c.f)();
        case 1:
            return reinterpret_cast<F1>(c.f)(a[0].c_str());
        case 2:
            return reinterpret_cast<F2>(c.f)(a[0].c_str(), a[1].c_str());
        default:
            return reinterpret_cast<F3>(c.f)(a[0].c_str(), a[1].c_str(), a[2].c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) return 1;
    std::vector<Llamada> llamadas;
    std::ifstream entrada(argv[2]);
    for (std::string linea; std::getline(entrada, linea);) {
        auto p = parte(linea);
        if (p.size() < 2 || p.size() > 5) return 1;
        Llamada c{p[0] == "*", dlsym(lib, p[1].c_str()), {p.begin() + 2, p.end()}};
        if (!c.f) return 1;
        llamadas.push_back(std::move(c));
    }
    const std::string carpeta = argv[3];
    int z = 0;
    for (const auto& c : llamadas) {
        const char* r = llama(c);
        if (!c.zeta) continue;
        char nombre[32];
        std::snprintf(nombre, sizeof nombre, "/Z%04d.TXT", ++z);
        std::string texto = r ? r : "";
        int fd = ::open((carpeta + nombre).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return 1;
        bool ok = ::pwrite(fd, texto.data(), texto.size(), 0) == static_cast<ssize_t>(texto.size());
        if (::close(fd) != 0 || !ok) return 1;
    }
    return 0;
}
