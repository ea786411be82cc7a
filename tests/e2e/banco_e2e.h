#pragma once
// What the real-process runs share: programs started with their output in a
// file, waits with a limit, the simulator's announced port, and a Dornix
// station installed against it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "printing/documento.h"
#include "startup/inicio.h"

namespace tarvesk::prueba {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

template <class F>
bool espera_hasta(F listo, std::chrono::milliseconds limite = 30s) {
    auto fin = std::chrono::steady_clock::now() + limite;
    while (!listo()) {
        if (std::chrono::steady_clock::now() > fin) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Starts `args` with standard input empty and both outputs appended to
// `salida`; `parada` names the point where it kills itself (TARVESK_PARADA).
inline pid_t lanza(const std::vector<std::string>& args, const fs::path& salida,
                   const std::string& parada = "") {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (!parada.empty()) ::setenv("TARVESK_PARADA", parada.c_str(), 1);
        int fd = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        int nada = ::open("/dev/null", O_RDONLY);
        ::dup2(nada, 0);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        std::vector<std::string> a = args;
        std::vector<char*> argv;
        for (auto& s : a) argv.push_back(s.data());
        argv.push_back(nullptr);
        ::execv(a[0].c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The wait status; -1 when it had to be killed after `limite`.
inline int espera_fin(pid_t pid, std::chrono::milliseconds limite = 30s) {
    int st = 0;
    auto fin = std::chrono::steady_clock::now() + limite;
    while (::waitpid(pid, &st, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > fin) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &st, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return st;
}

// The TCP port the simulator announces in its output ("" if it never does).
inline std::string puerta_del_simulador(const fs::path& salida) {
    std::string puerta;
    espera_hasta([&] {
        auto t = lee_archivo(salida).value_or("");
        auto k = t.find("TCP 127.0.0.1:");
        if (k == std::string::npos || t.find('\n', k) == std::string::npos) return false;
        puerta = t.substr(k + 14, t.find('\n', k) - k - 14);
        return true;
    });
    return puerta;
}

inline int cuenta(const std::string& texto, const std::string& que) {
    int n = 0;
    for (auto k = texto.find(que); k != std::string::npos; k = texto.find(que, k + 1)) ++n;
    return n;
}

// tarvesk-cli instalar for a Dornix printer on 127.0.0.1:puerta watching
// `cola` for *.txt with the queue on; its exit status.
inline int instala_dornix(const fs::path& bin, const fs::path& estacion, const fs::path& cola,
                          const std::string& puerta) {
    std::string orden = (bin / "tarvesk-cli").string() + " instalar " + estacion.string() +
                        " --impresora dornix --ip 127.0.0.1 --puerta " + puerta +
                        " --rif J-31234567-8 --documentos " + cola.string() +
                        " --patron '*.txt' --cola si >/dev/null 2>&1";
    return std::system(orden.c_str());
}

// How many times each line stands in the station's print log, as a second
// reader opens it; the reason when it cannot be opened.
inline std::map<std::string, int> veces_en_registro(const fs::path& estacion, std::string& error) {
    Estado e;
    carpetas_de(e, estacion);
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t(e, avisos, reloj);
    std::map<std::string, int> veces;
    if (!t.abrir("rreporte")) {
        error = t.ultimo_error();
        return veces;
    }
    t.actual().recorre([&](dbf::Tabla& x) {
        ++veces[recorta_der(x.texto("linea"))];
        return true;
    });
    return veces;
}

}  // namespace tarvesk::prueba
