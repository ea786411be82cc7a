#pragma once
// Helpers of the table tests: a scratch folder, an independent reader and a
// second process to hold opens and locks.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tarvesk::prueba {

namespace fs = std::filesystem;

// A fresh folder, removed at the end.
class Carpeta {
  public:
    Carpeta() {
        std::string plantilla = (fs::temp_directory_path() / "tarvesk-XXXXXX").string();
        if (!mkdtemp(plantilla.data())) throw std::runtime_error("mkdtemp");
        ruta_ = plantilla;
    }
    ~Carpeta() {
        std::error_code ec;
        fs::remove_all(ruta_, ec);
    }
    const fs::path& ruta() const { return ruta_; }
    fs::path operator/(const std::string& s) const { return ruta_ / s; }

  private:
    fs::path ruta_;
};

inline std::string lee_archivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

inline void escribe_archivo(const fs::path& p, const std::string& datos) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << datos;
}

// Output of a Python program run by Debian's interpreter, which has dbfread and dbf.
inline std::string python(const std::string& programa) {
    std::string orden = "/usr/bin/python3 -c '" + programa + "' 2>&1";
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return "popen";
    std::string salida;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
    pclose(p);
    return salida;
}

// A helper program talking over its standard input and output, one line at a time.
class Proceso {
  public:
    explicit Proceso(const std::vector<std::string>& args) {
        int entrada[2], salida[2];
        if (pipe(entrada) || pipe(salida)) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t acc;
        posix_spawn_file_actions_init(&acc);
        posix_spawn_file_actions_adddup2(&acc, entrada[0], 0);
        posix_spawn_file_actions_adddup2(&acc, salida[1], 1);
        posix_spawn_file_actions_addclose(&acc, entrada[1]);
        posix_spawn_file_actions_addclose(&acc, salida[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &acc, nullptr, argv.data(), environ))
            throw std::runtime_error("posix_spawn " + args[0]);
        posix_spawn_file_actions_destroy(&acc);
        close(entrada[0]);
        close(salida[1]);
        escribe_ = entrada[1];
        lee_ = fdopen(salida[0], "r");
    }
    ~Proceso() {
        if (escribe_ >= 0) close(escribe_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (lee_) fclose(lee_);
    }
    // The next line the helper writes, without its newline; "" at its end.
    std::string linea() {
        char buf[512];
        if (!fgets(buf, sizeof buf, lee_)) return "";
        std::string s(buf);
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    void di(const std::string& s) {
        std::string l = s + "\n";
        (void)!write(escribe_, l.data(), l.size());
    }
    void mata() {
        if (pid_ <= 0) return;  // already ended: never a kill(-1)
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void senal(int s) {
        if (pid_ > 0) kill(pid_, s);
    }
    // Waits up to `limite` for it to end, without closing its input: its wait
    // status, or nullopt while it still runs.
    std::optional<int> espera(std::chrono::milliseconds limite) {
        if (pid_ <= 0) return std::nullopt;
        auto fin = std::chrono::steady_clock::now() + limite;
        int st = 0;
        while (waitpid(pid_, &st, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > fin) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        return st;
    }
    // Closes its input and waits for its exit status.
    int termina() {
        close(escribe_);
        escribe_ = -1;
        int st = 0;
        waitpid(pid_, &st, 0);
        pid_ = -1;
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }

  private:
    pid_t pid_ = -1;
    int escribe_ = -1;
    FILE* lee_ = nullptr;
};

inline std::string ayudante() {
    return std::string(TARVESK_BIN) + "/dbf_ayudante";
}
inline fs::path fixtures() {
    return fs::path(TARVESK_FUENTES) / "tests/data/fixtures";
}

// A forked child that takes something (a lock, a claim) with `toma` and
// holds it until suelta(): the other process of a test on locks, since a
// process's own second take of an fcntl lock always succeeds. `toma`
// returns what it holds, true when taken; the child keeps it alive.
class Sostiene {
  public:
    template <class Toma>
    explicit Sostiene(Toma toma) {
        if (pipe(listo_) || pipe(fin_)) throw std::runtime_error("pipe");
        hijo_ = fork();
        if (hijo_ == 0) {
            auto tenido = toma();
            char c = tenido ? 'y' : 'n';
            (void)!write(listo_[1], &c, 1);
            (void)!read(fin_[0], &c, 1);
            _exit(0);
        }
        char c = 0;
        tomado_ = read(listo_[0], &c, 1) == 1 && c == 'y';
    }
    ~Sostiene() {
        suelta();
        for (int fd : {listo_[0], listo_[1], fin_[0], fin_[1]}) close(fd);
    }
    Sostiene(const Sostiene&) = delete;
    Sostiene& operator=(const Sostiene&) = delete;
    bool tomado() const { return tomado_; }
    // The child lets go and ends; what it held is released with it.
    void suelta() {
        if (hijo_ <= 0) return;
        (void)!write(fin_[1], "x", 1);
        waitpid(hijo_, nullptr, 0);
        hijo_ = -1;
    }

  private:
    int listo_[2] = {-1, -1}, fin_[2] = {-1, -1};
    pid_t hijo_ = -1;
    bool tomado_ = false;
};

}  // namespace tarvesk::prueba
