// Commands of the shipped DN64.so against the simulator over a pty, with the
// simulator pacing its bytes as a 9600-baud line would (the request buffer's
// 500 bytes before it answers, then each answer byte). Reports the time per
// command beside the line time of the bytes exchanged, and their ratio.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "puerto_pty.h"
#include "simulador.h"

namespace {

using Sin = const char* (*)();
using Uno = const char* (*)(char*);

struct Banco;
Banco& banco();

struct Banco {
    Banco() {
        char plantilla[] = "/tmp/dn-bench-XXXXXX";
        carpeta = mkdtemp(plantilla);
        dornix::Ajustes a;
        a.carpeta = carpeta;
        sim = std::make_unique<dornix::Simulador>(a, 9600);
        pty = std::make_unique<dornix::SimPty>(*sim);
        hilo = std::make_unique<dornix::HiloPty>(*pty);
        setenv("DN_COM1", pty->ruta().c_str(), 1);
        lib = dlopen(TARVESK_BIN "/DN64.so", RTLD_NOW | RTLD_LOCAL);
        if (!lib) std::fprintf(stderr, "%s\n", dlerror());
        char uno[] = "1";
        reinterpret_cast<Uno>(dlsym(lib, "PFabrepuerto"))(uno);
        nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
        consola = dup(1);
    }
    Sin sin(const char* n) { return reinterpret_cast<Sin>(dlsym(lib, n)); }
    Uno uno(const char* n) { return reinterpret_cast<Uno>(dlsym(lib, n)); }
    // Bytes of the last answer: STX, sequence, code, FS, the PFultimo text, ETX, checksum.
    size_t bytes_respuesta() { return 4 + std::strlen(sin("PFultimo")()) - 3 + 5; }

    std::filesystem::path carpeta;
    std::unique_ptr<dornix::Simulador> sim;
    std::unique_ptr<dornix::SimPty> pty;
    std::unique_ptr<dornix::HiloPty> hilo;
    void* lib = nullptr;
    int nulo = -1, consola = -1;
};

Banco& banco() {
    static Banco b;
    return b;
}

// The library's traces go elsewhere while a command runs, so the figures
// stay readable; the switch is outside the timed part.
void callar(bool si) {
    std::fflush(stdout);
    dup2(si ? banco().nulo : banco().consola, 1);
}

void medir(benchmark::State& state, const std::function<const char*()>& orden) {
    Banco& b = banco();
    double total_s = 0, linea_s = 0;
    long fallos = 0;
    for (auto _ : state) {
        callar(true);
        const auto t0 = std::chrono::steady_clock::now();
        const char* r = orden();
        total_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (std::strncmp(r, "OK", 2) != 0) ++fallos;
        linea_s += double(500 + b.bytes_respuesta()) * 10.0 / 9600.0;
        callar(false);
    }
    const double n = double(state.iterations());
    state.counters["orden_ms"] = 1000.0 * total_s / n;
    state.counters["linea_ms"] = 1000.0 * linea_s / n;
    state.counters["razon"] = total_s / linea_s;
    state.counters["fallos"] = double(fallos);
}

void BM_PFSerial(benchmark::State& s) {
    medir(s, [] { return banco().sin("PFSerial")(); });
}
void BM_PFestatusN(benchmark::State& s) {
    medir(s, [] {
        char n[] = "N";
        return banco().uno("PFestatus")(n);
    });
}
void BM_PFLeereloj(benchmark::State& s) {
    medir(s, [] { return banco().sin("PFLeereloj")(); });
}
void BM_PFrepx(benchmark::State& s) {
    medir(s, [] { return banco().sin("PFrepx")(); });
}
void BM_NoFiscalDeTresOrdenes(benchmark::State& s) {
    static int paso = 0;
    medir(s, [] {
        char texto[] = "Linea de un documento no fiscal";
        switch (paso++ % 3) {
            case 0:
                return banco().sin("PFAbreNF")();
            case 1:
                return banco().uno("PFLineaNF")(texto);
            default:
                return banco().sin("PFCierraNF")();
        }
    });
}

BENCHMARK(BM_PFSerial)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PFestatusN)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PFLeereloj)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PFrepx)->Iterations(6)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoFiscalDeTresOrdenes)->Iterations(9)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
