// tarvesk-cli zetas 1 N on an installation whose PNP stand-in printer holds
// N Zs, against the time the stand-in itself spent answering in that very
// run: its journal lines add up to the time its calls took, each from its
// start to its return. The ratio is what the program adds to the printer's
// own time.
//
// The journal is also replayed, call by call, in this process on the
// printer's memory as it was before the run. That figure is shown beside,
// not held to the goal: the stand-in's speed depends on where its stack
// buffer falls in the host process (the same replay takes up to 1.5 times
// as long when called from a deeper stack), so a replay from this small
// process is not the time the stand-in took inside the program.
//
// Beside it, the least reader of Zs (zetas-minimo) is spawned as the
// program is and makes the same calls on the same memory, writing only each
// Z's answer: its time against the stand-in's own in its run is what any
// reader pays for a process, a library and the answers, before tables,
// checks or exports.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "diario.h"

extern char** environ;

namespace {

using namespace tarvesk;
namespace fs = std::filesystem;
using Reloj_ = std::chrono::steady_clock;

std::string digitos(long long v, int ancho) {
    std::string s = std::to_string(v);
    return std::string(static_cast<std::size_t>(std::max(0, ancho - int(s.size()))), '0') + s;
}

// The printer's memory with `n` Zs, as the stand-in keeps it.
void memoria(const fs::path& ruta, int n) {
    std::ofstream m(ruta, std::ios::trunc);
    m << "factura=" << 10 * n << "\nfecha=240131\nhora=2000\nregistro=EOA7001234\n"
      << "rif=J-31234567-8\nzeta=" << n << "\n";
    for (int k = 1; k <= n; ++k) {
        m << "z." << k << "=" << digitos(k, 4) << ",240131,2000," << digitos(10 * k, 8) << ","
          << digitos(0, 8);
        for (int i = 1; i <= 20; ++i) m << "," << digitos(k * 100 + i, 12);
        m << "\n";
    }
}

// A test bench's installation: the stand-in in its bibliotecas/ folder.
bool instala(const fs::path& dir) {
    std::string orden = std::string(TARVESK_CLI) + " instalar '" + dir.string() +
                        "' --impresora pnp --puerto COM1 --rif J-31234567-8 >/dev/null 2>&1";
    if (std::system(orden.c_str()) != 0) return false;
    std::error_code ec;
    fs::create_directories(dir / "bibliotecas", ec);
    fs::create_symlink(TARVESK_PNP, dir / "bibliotecas" / "PNPDLL.so", ec);
    return !ec && ::setenv("TARVESK_BANCO_DE_PRUEBAS", "1", 1) == 0;
}

struct Tiempo {
    double pared = -1, cpu = -1;  // seconds
    long fallos = -1;             // page faults served without I/O
};

double cpu_de(const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Whatever was written in the folder's file system reaches the disk now, so
// its write-back does not fall on the side timed next.
void asienta(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::syncfs(fd);
    ::close(fd);
}

// A process's time, spawned as a user's shell spawns it, its output thrown
// away.
Tiempo corre(const std::vector<std::string>& orden) {
    std::vector<char*> args;
    for (const auto& a : orden) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = Reloj_::now();
    pid_t pid;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0) return {};
    int st = 0;
    rusage u{};
    wait4(pid, &st, 0, &u);
    auto t1 = Reloj_::now();
    posix_spawn_file_actions_destroy(&fa);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return {};
    return {std::chrono::duration<double>(t1 - t0).count(), cpu_de(u), u.ru_minflt};
}

// The program's time, run as a user runs it.
Tiempo corre_cli(const fs::path& dir, int n) {
    return corre({TARVESK_CLI, "zetas", "1", std::to_string(n), "--destino", (dir / "xls").string(),
                  "--carpeta", (dir / "tienda").string()});
}

// The calls of `diario` for the least reader of Zs (zetas-minimo): a
// Z's answer is the one asked for right after its reading command. False
// when a call does not fit its format.
bool escribe_llamadas(const std::vector<prueba::Llamada>& diario, const fs::path& ruta, int n) {
    std::ofstream f(ruta, std::ios::trunc);
    int zetas = 0;
    for (std::size_t i = 0; i < diario.size(); ++i) {
        const auto& c = diario[i];
        const bool zeta = c.op == "PFultimo" && i > 0 && diario[i - 1].op == "PFcomando";
        zetas += zeta;
        if (c.args.size() > 3) return false;
        f << (zeta ? '*' : '-') << '\t' << c.op;
        for (const auto& a : c.args) {
            if (a.find_first_of("\t\n") != std::string::npos) return false;
            f << '\t' << a;
        }
        f << '\n';
    }
    return zetas == n && static_cast<bool>(f.flush());
}

// What the stand-in says it spent answering the calls of `diario`, in seconds;
// negative when a line does not say.
double propio(const std::vector<prueba::Llamada>& diario) {
    long long us = 0;
    for (const auto& c : diario) {
        if (c.us < 0) return -1;
        us += c.us;
    }
    return us / 1e6;
}

// The stand-in's time to answer the calls of `diario` again.
Tiempo repite(const std::vector<prueba::Llamada>& diario) {
    void* lib = dlopen(TARVESK_PNP, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return {};
    using F0 = const char* (*)();
    using F1 = const char* (*)(const char*);
    using F2 = const char* (*)(const char*, const char*);
    using F3 = const char* (*)(const char*, const char*, const char*);
    std::vector<std::pair<void*, const prueba::Llamada*>> llamadas;
    for (const auto& c : diario) {
        void* f = dlsym(lib, c.op.c_str());
        if (!f || c.args.size() > 3) return {};
        llamadas.emplace_back(f, &c);
    }
    rusage u0{}, u1{};
    getrusage(RUSAGE_SELF, &u0);
    auto t0 = Reloj_::now();
    for (const auto& [f, c] : llamadas) {
        const auto& a = c->args;
        switch (a.size()) {
            case 0:
                reinterpret_cast<F0>(f)();
                break;
            case 1:
                reinterpret_cast<F1>(f)(a[0].c_str());
                break;
            case 2:
                reinterpret_cast<F2>(f)(a[0].c_str(), a[1].c_str());
                break;
            case 3:
                reinterpret_cast<F3>(f)(a[0].c_str(), a[1].c_str(), a[2].c_str());
                break;
        }
    }
    auto t1 = Reloj_::now();
    getrusage(RUSAGE_SELF, &u1);
    dlclose(lib);
    return {std::chrono::duration<double>(t1 - t0).count(), cpu_de(u1) - cpu_de(u0),
            u1.ru_minflt - u0.ru_minflt};
}

void BM_Zetas(benchmark::State& st) {
    // The stand-in alone keeps its freed memory as the program does: its own
    // time is not to carry page faults of this process's heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    const int n = static_cast<int>(st.range(0));
    fs::path dir = fs::temp_directory_path() / ("tarvesk-bench-zetas-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "pnp");
    if (!instala(dir / "tienda")) {
        st.SkipWithError("no se pudo preparar la instalación");
        return;
    }
    memoria(dir / "pnp" / "antes.txt", n);
    fs::create_directories(dir / "minimo");
    // The machine is shared: each run is paired with the stand-in's own time
    // in it; the best of the runs is shown beside.
    double mejor = 1e9, propio_mejor = 1e9, cpu_mejor = 1e9;
    long fallos = 0;
    Tiempo replay{1e9, 1e9, 0};
    std::vector<double> razones;         // each run against the stand-in's time in it
    std::vector<double> razones_minimo;  // the least reader's, the same way
    std::vector<double> cuentas;         // the replay's time against what its journal says
    for (auto _ : st) {
        fs::copy_file(dir / "pnp" / "antes.txt", dir / "pnp" / "memoria.txt",
                      fs::copy_options::overwrite_existing);
        fs::remove(dir / "pnp" / "diario.jsonl");
        ::setenv("TARVESK_PNP_ESTADO", (dir / "pnp" / "memoria.txt").c_str(), 1);
        ::setenv("TARVESK_PNP_DIARIO", (dir / "pnp" / "diario.jsonl").c_str(), 1);
        // Each side starts with no writes of the other still going to disk.
        asienta(dir);
        Tiempo c = corre_cli(dir, n);
        auto diario = prueba::lee_diario(dir / "pnp" / "diario.jsonl");
        const double suyo = propio(diario);
        fs::copy_file(dir / "pnp" / "antes.txt", dir / "pnp" / "memoria.txt",
                      fs::copy_options::overwrite_existing);
        ::setenv("TARVESK_PNP_DIARIO", (dir / "pnp" / "repetido.jsonl").c_str(), 1);
        fs::remove(dir / "pnp" / "repetido.jsonl");
        asienta(dir);
        Tiempo i = repite(diario);
        const double suyo_repetido = propio(prueba::lee_diario(dir / "pnp" / "repetido.jsonl"));
        if (suyo_repetido > 0) cuentas.push_back(i.pared / suyo_repetido);
        // The least reader, spawned as the program is, on the same memory.
        fs::copy_file(dir / "pnp" / "antes.txt", dir / "pnp" / "memoria.txt",
                      fs::copy_options::overwrite_existing);
        ::setenv("TARVESK_PNP_DIARIO", (dir / "pnp" / "minimo.jsonl").c_str(), 1);
        fs::remove(dir / "pnp" / "minimo.jsonl");
        const bool llamadas = escribe_llamadas(diario, dir / "pnp" / "llamadas.txt", n);
        asienta(dir);
        Tiempo m = llamadas
                       ? corre({TARVESK_MINIMO, TARVESK_PNP,
                                (dir / "pnp" / "llamadas.txt").string(), (dir / "minimo").string()})
                       : Tiempo{};
        const double suyo_minimo = propio(prueba::lee_diario(dir / "pnp" / "minimo.jsonl"));
        if (c.pared < 0 || suyo <= 0 || i.pared < 0 || m.pared < 0 || suyo_minimo <= 0 ||
            diario.size() < static_cast<std::size_t>(n)) {
            st.SkipWithError("la lectura de las Z fall\xC3\xB3");
            break;
        }
        if (suyo_minimo > m.pared) {
            st.SkipWithError("el tiempo propio de la impresora supera el del lector m\xC3\xADnimo");
            break;
        }
        razones_minimo.push_back(m.pared / suyo_minimo);
        // The printer's time is part of the program's: more would be a fault
        // of the measure, never a ratio below 1.
        if (suyo > c.pared) {
            st.SkipWithError("el tiempo propio de la impresora supera el del programa");
            break;
        }
        st.SetIterationTime(c.pared);
        razones.push_back(c.pared / suyo);
        if (c.pared < mejor) {
            mejor = c.pared;
            propio_mejor = suyo;
        }
        cpu_mejor = std::min(cpu_mejor, c.cpu);
        fallos = std::max(fallos, c.fallos);
        replay = {std::min(replay.pared, i.pared), std::min(replay.cpu, i.cpu),
                  std::max(replay.fallos, i.fallos)};
    }
    ::unsetenv("TARVESK_PNP_ESTADO");
    ::unsetenv("TARVESK_PNP_DIARIO");
    fs::remove_all(dir);
    if (razones.empty()) return;
    std::sort(razones.begin(), razones.end());
    st.counters["s_programa"] = mejor;
    st.counters["s_impresora"] = propio_mejor;  // in the program's best run
    st.counters["razon"] = razones[razones.size() / 2];
    st.counters["razon_mayor"] = razones.back();
    st.counters["razon_menor"] = razones.front();
    st.counters["meta"] = 1.10;
    std::sort(razones_minimo.begin(), razones_minimo.end());
    st.counters["razon_minimo"] = razones_minimo[razones_minimo.size() / 2];
    st.counters["s_repeticion"] = replay.pared;
    st.counters["razon_repeticion"] = mejor / replay.pared;
    st.counters["razon_cpu_repeticion"] = cpu_mejor / replay.cpu;
    // The stand-in's own account checked: calls made back to back, with
    // nothing of a program between them, against the time their lines say.
    if (!cuentas.empty()) {
        std::sort(cuentas.begin(), cuentas.end());
        st.counters["cuenta_impresora"] = cuentas[cuentas.size() / 2];
    }
    // The most of any run: memory handed back to the system and faulted in
    // again shows here first.
    st.counters["fallos_programa"] = static_cast<double>(fallos);
    st.counters["fallos_impresora"] = static_cast<double>(replay.fallos);
}
BENCHMARK(BM_Zetas)->Arg(100)->Iterations(11)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Zetas)->Arg(1000)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
