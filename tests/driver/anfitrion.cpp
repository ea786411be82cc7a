// A host program that loads a Dornix library by file name, as a billing
// program does, and calls its exports on request: one line on standard
// input per call, "NAME<TAB>arg<TAB>arg...", where \xHH in an argument
// stands for a byte. It answers each call with one line on standard output,
// "@@ NAME=RESULT MS", beside the library's own trace lines. Built for Linux
// (dlopen) and with MinGW-w64 for Windows (LoadLibrary); under Windows the
// line "winsock" starts a socket library use and a socket of the host's own,
// and "winsock?" says whether that socket still works.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#else
#include <dlfcn.h>
#endif

#include "driver/dn.h"

namespace {

using F0 = const char*(DN_LLAMADA*)();
using F1 = const char*(DN_LLAMADA*)(char*);
using F2 = const char*(DN_LLAMADA*)(char*, char*);
using F3 = const char*(DN_LLAMADA*)(char*, char*, char*);
using F4 = const char*(DN_LLAMADA*)(char*, char*, char*, char*);
using F6 = const char*(DN_LLAMADA*)(char*, char*, char*, char*, char*, char*);
using F8 = const char*(DN_LLAMADA*)(char*, char*, char*, char*, char*, char*, char*, char*);

void* biblioteca = nullptr;

void* simbolo(const char* nombre) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(biblioteca), nombre));
#else
    return dlsym(biblioteca, nombre);
#endif
}

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::vector<char> argumento(const std::string& s) {
    std::vector<char> b;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 3 < s.size() + 0 && s[i + 1] == 'x' && valor_hex(s[i + 2]) >= 0 &&
            valor_hex(s[i + 3]) >= 0) {
            b.push_back(char(valor_hex(s[i + 2]) * 16 + valor_hex(s[i + 3])));
            i += 3;
        } else {
            b.push_back(s[i]);
        }
    }
    b.push_back(0);
    return b;
}

const char* llamar(void* f, std::vector<std::vector<char>>& a) {
    auto p = [&](size_t i) { return a[i].data(); };
    switch (a.size()) {
        case 0:
            return reinterpret_cast<F0>(f)();
        case 1:
            return reinterpret_cast<F1>(f)(p(0));
        case 2:
            return reinterpret_cast<F2>(f)(p(0), p(1));
        case 3:
            return reinterpret_cast<F3>(f)(p(0), p(1), p(2));
        case 4:
            return reinterpret_cast<F4>(f)(p(0), p(1), p(2), p(3));
        case 6:
            return reinterpret_cast<F6>(f)(p(0), p(1), p(2), p(3), p(4), p(5));
        case 8:
            return reinterpret_cast<F8>(f)(p(0), p(1), p(2), p(3), p(4), p(5), p(6), p(7));
        default:
            return nullptr;
    }
}

#ifdef _WIN32
SOCKET propio = INVALID_SOCKET;

// A socket of the host's own, bound on loopback: it must outlive every
// connection the library opens and closes.
const char* winsock(bool mirar) {
    if (!mirar) {
        WSADATA d;
        if (WSAStartup(MAKEWORD(2, 2), &d) != 0) return "ER";
        propio = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (propio == INVALID_SOCKET ||
            bind(propio, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return "ER";
        return "OK";
    }
    sockaddr_in a{};
    int largo = sizeof a;
    if (getsockname(propio, reinterpret_cast<sockaddr*>(&a), &largo) != 0) return "ER";
    const char dato = 'x';
    return sendto(propio, &dato, 1, 0, reinterpret_cast<sockaddr*>(&a), largo) == 1 ? "OK" : "ER";
}
#endif

void responder(const std::string& nombre, const char* r, double ms) {
    std::printf("\n@@ %s=%s %.1f\n", nombre.c_str(), r ? r : "(sin resultado)", ms);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: dn_anfitrion BIBLIOTECA\n");
        return 2;
    }
#ifdef _WIN32
    biblioteca = LoadLibraryA(argv[1]);
    if (!biblioteca) {
        std::printf("\n@@ carga=ER %lu\n", GetLastError());
        return 1;
    }
#else
    biblioteca = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::printf("\n@@ carga=ER %s\n", dlerror());
        return 1;
    }
#endif
    responder("bits", sizeof(void*) == 8 ? "64" : "32", 0);
    char linea[4096];
    while (std::fgets(linea, sizeof linea, stdin)) {
        std::string l(linea);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        if (l.empty()) continue;
        if (l == "fin") break;
        std::vector<std::string> partes;
        for (size_t i = 0;;) {
            const size_t t = l.find('\t', i);
            partes.push_back(l.substr(i, t == std::string::npos ? std::string::npos : t - i));
            if (t == std::string::npos) break;
            i = t + 1;
        }
        const std::string nombre = partes[0];
#ifdef _WIN32
        if (nombre == "winsock" || nombre == "winsock?") {
            responder(nombre, winsock(nombre == "winsock?"), 0);
            continue;
        }
#endif
        void* f = simbolo(nombre.c_str());
        if (!f) {
            responder(nombre, "(no exportada)", 0);
            continue;
        }
        std::vector<std::vector<char>> args;
        for (size_t i = 1; i < partes.size(); ++i) args.push_back(argumento(partes[i]));
        const auto t0 = std::chrono::steady_clock::now();
        const char* r = llamar(f, args);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count();
        responder(nombre, r, ms);
    }
    return 0;
}
