#pragma once
// A host program (dn_anfitrion, natively or under Wine) run as a second
// process: each call is one line to its standard input, and its answer the
// next "@@ NAME=RESULT MS" line on its standard output. Every read is
// bounded; the process is ended when the object goes.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace prueba {

class AnfitrionExterno {
  public:
    struct Llamada {
        std::string nombre;
        std::string resultado;  // "(sin respuesta)" when none came in time
        double ms = -1;
    };

    AnfitrionExterno(const std::vector<std::string>& argv,
                     const std::vector<std::pair<std::string, std::string>>& entorno) {
        int entrada[2], salida[2];
        if (pipe2(entrada, O_CLOEXEC) != 0 || pipe2(salida, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(entrada[0], 0);
            dup2(salida[1], 1);
            for (const auto& [k, v] : entorno) {
                if (v.empty())
                    unsetenv(k.c_str());
                else
                    setenv(k.c_str(), v.c_str(), 1);
            }
            std::vector<char*> a;
            for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
            a.push_back(nullptr);
            execvp(a[0], a.data());
            _exit(127);
        }
        close(entrada[0]);
        close(salida[1]);
        entrada_ = entrada[1];
        salida_ = salida[0];
    }
    AnfitrionExterno(const AnfitrionExterno&) = delete;
    AnfitrionExterno& operator=(const AnfitrionExterno&) = delete;

    ~AnfitrionExterno() {
        if (entrada_ >= 0) {
            escribe("fin\n");
            close(entrada_);
        }
        // A bounded wait, then the end by signal.
        int st = 0;
        bool fuera = pid_ <= 0;
        for (int i = 0; i < 200 && !fuera; ++i) {
            fuera = waitpid(pid_, &st, WNOHANG) == pid_;
            if (!fuera) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!fuera) {
            kill(pid_, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
        }
        if (salida_ >= 0) close(salida_);
    }

    // The next answer line, without sending anything (the host's first one).
    Llamada espera(int limite_ms = 60000) {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(limite_ms);
        for (;;) {
            const size_t p = pendiente_.find("\n@@ ");
            if (p != std::string::npos) {
                const size_t f = pendiente_.find('\n', p + 4);
                if (f != std::string::npos) {
                    Llamada l = lee(pendiente_.substr(p + 4, f - p - 4));
                    pendiente_.erase(0, f);
                    return l;
                }
            }
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   fin - std::chrono::steady_clock::now())
                                   .count();
            if (resta <= 0 || !lee_mas(int(resta))) return {"", "(sin respuesta)", -1};
        }
    }

    // One call: "NAME\targ\targ...".
    Llamada llama(const std::string& linea, int limite_ms = 60000) {
        escribe(linea + "\n");
        return espera(limite_ms);
    }

    // Everything the host and the library printed.
    const std::string& salida() const { return todo_; }

  private:
    static Llamada lee(const std::string& l) {
        Llamada r;
        const size_t igual = l.find('=');
        const size_t espacio = l.rfind(' ');
        if (igual == std::string::npos || espacio == std::string::npos || espacio < igual)
            return {l, "(linea ilegible)", -1};
        r.nombre = l.substr(0, igual);
        r.resultado = l.substr(igual + 1, espacio - igual - 1);
        r.ms = std::atof(l.c_str() + espacio + 1);
        return r;
    }
    void escribe(const std::string& s) {
        signal(SIGPIPE, SIG_IGN);
        if (entrada_ >= 0 && write(entrada_, s.data(), s.size()) != ssize_t(s.size())) {
            close(entrada_);
            entrada_ = -1;
        }
    }
    bool lee_mas(int ms) {
        pollfd p{salida_, POLLIN, 0};
        if (salida_ < 0 || poll(&p, 1, ms) <= 0) return false;
        char b[4096];
        const ssize_t n = read(salida_, b, sizeof b);
        if (n <= 0) return false;
        pendiente_.append(b, size_t(n));
        todo_.append(b, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int entrada_ = -1, salida_ = -1;
    // Starts with a line feed, so the first answer line is found like the others.
    std::string pendiente_ = "\n";
    std::string todo_;
};

}  // namespace prueba
