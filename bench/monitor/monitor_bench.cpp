// The monitor's tick over crowded folders, and how long a document waits
// between its arrival and the printer beside the pauses the run must make.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comun/avisos_grabados.h"
#include "data/esquemas.h"
#include "monitor/espera_factura.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "printing/sesion_texto.h"
#include "puerto_pty.h"
#include "startup/inicio.h"

namespace {

using namespace tarvesk;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct SinImpresora : Sesion {
    bool f_abrirpuerto() override { return true; }
    void f_cerrarpuerto() override {}
    bool llama(const std::string&, const std::vector<std::string>&, std::string&) override {
        return true;
    }
    std::string ultimo() override { return ""; }
};

struct Carpeta {
    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    PantallaMuda pantalla;

    explicit Carpeta(const std::string& cual = "")
        : raiz(fs::temp_directory_path() / ("tarvesk-bench-" + std::to_string(::getpid()) + cual)) {
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        std::string error;
        crea_origen(raiz / "origen", error);
        carpetas_de(e, raiz);
        t.crea("fiscal", campos_de("fiscal"));
        e.c_num_rif = "312345678";
        e.c_archifis = "entrada/*.txt";
        e.c_colai = true;
        std::ofstream(raiz / "est_001.txt") << "OK,0600,0000,DNX0000123,J-31234567-8";
    }
    ~Carpeta() {
        t.cierra_todas();
        fs::remove_all(raiz);
    }
};

// Ticks over a folder holding `n` files named <i>`nombre` with `cuerpo`;
// none may be taken.
void ticks(benchmark::State& st, int n, const std::string& nombre, const std::string& cuerpo) {
    Carpeta c;
    for (int i = 0; i < n; ++i)
        std::ofstream(c.raiz / "entrada" / (std::to_string(i) + nombre)) << cuerpo;
    SinImpresora s;
    Monitor m(c.e, c.t, s, c.reloj, c.avisos, c.pantalla);
    for (auto _ : st) {
        if (m.tick() != Tic::esperando) st.SkipWithError("se tom\xC3\xB3 un archivo");
        c.avisos.estados.clear();
    }
}

void BM_TickDiezMilNoCoinciden(benchmark::State& st) {
    ticks(st, 10000, ".txt.dat", "x");  // the pattern is *.txt
}
BENCHMARK(BM_TickDiezMilNoCoinciden)->Unit(benchmark::kMillisecond);

std::string incompleto() {
    std::string cuerpo = "<FACTURA><RIF V-1><RAZON CLIENTE>\r\n";
    for (int i = 0; i < 20; ++i) cuerpo += "<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>\r\n";
    return cuerpo;
}

void BM_TickMilIncompletos(benchmark::State& st) {
    ticks(st, 1000, ".txt", incompleto());
}
BENCHMARK(BM_TickMilIncompletos)->Unit(benchmark::kMillisecond);

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// In one run, the CPU time of a tick over 1,000 incomplete files left
// unchanged for an hour, over the same files each read again (as every tick
// did before, and still does for a file changed a moment ago), and over
// 10,000 files the pattern does not match.
void BM_TickIncompletosFrenteANoCoinciden(benchmark::State& st) {
    Carpeta ajenos("-ajenos"), incompletos("-incompletos");
    for (int i = 0; i < 10000; ++i)
        std::ofstream(ajenos.raiz / "entrada" / (std::to_string(i) + ".txt.dat")) << "x";
    for (int i = 0; i < 1000; ++i)
        std::ofstream(incompletos.raiz / "entrada" / (std::to_string(i) + ".txt")) << incompleto();
    incompletos.reloj.fija(std::chrono::system_clock::now() + 1h);
    RelojFalso antes_de_escribir;  // every file newer than its reading: read each time
    SinImpresora s;
    Monitor m_ajenos(ajenos.e, ajenos.t, s, ajenos.reloj, ajenos.avisos, ajenos.pantalla);
    Monitor m_inc(incompletos.e, incompletos.t, s, incompletos.reloj, incompletos.avisos,
                  incompletos.pantalla);
    Monitor m_releidos(incompletos.e, incompletos.t, s, antes_de_escribir, incompletos.avisos,
                       incompletos.pantalla);
    m_inc.tick();  // the first tick reads them all once
    double ajenos_ms = 0, inc_ms = 0, releidos_ms = 0;
    int n = 0;
    auto mide = [&](Monitor& m, AvisosGrabados& a, double& total) {
        double t0 = cpu_ms();
        if (m.tick() != Tic::esperando) st.SkipWithError("se tom\xC3\xB3 un archivo");
        total += cpu_ms() - t0;
        a.estados.clear();
    };
    for (auto _ : st) {
        mide(m_ajenos, ajenos.avisos, ajenos_ms);
        mide(m_inc, incompletos.avisos, inc_ms);
        mide(m_releidos, incompletos.avisos, releidos_ms);
        ++n;
    }
    st.counters["ms_no_coinciden"] = ajenos_ms / n;
    st.counters["ms_incompletos"] = inc_ms / n;
    st.counters["ms_incompletos_releidos"] = releidos_ms / n;
    st.counters["razon"] = inc_ms / ajenos_ms;
    st.counters["razon_releidos"] = releidos_ms / ajenos_ms;
    st.counters["meta"] = 1;
}
BENCHMARK(BM_TickIncompletosFrenteANoCoinciden)->Unit(benchmark::kMillisecond)->Iterations(30);

// Notes when the run first reaches the printer: the connection check that
// opens every run, and the document's first row.
struct Cronometro : Sesion {
    Sesion& s;
    std::chrono::steady_clock::time_point apertura, primera_fila;
    bool fila = false;
    explicit Cronometro(Sesion& real) : s(real) {}
    bool f_abrirpuerto() override {
        apertura = std::chrono::steady_clock::now();
        return s.f_abrirpuerto();
    }
    void f_cerrarpuerto() override { s.f_cerrarpuerto(); }
    bool llama(const std::string& op, const std::vector<std::string>& a, std::string& b) override {
        if (!fila) primera_fila = std::chrono::steady_clock::now();
        fila = true;
        return s.llama(op, a, b);
    }
    std::string ultimo() override { return s.ultimo(); }
};

// An invoice through DN64.so and the simulator on a pseudo-terminal, with the
// real clock: the run waits 500 ms after it opens, 200 ms at "Conectando...",
// 200 ms at the first counter (900 ms before its first byte) and 600 ms for
// the three display lines of the header before the header is sent.
void BM_LlegadaHastaLaImpresora(benchmark::State& st) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) {
        st.SkipWithError("DN64.so no construido");
        return;
    }
    Carpeta c;
    RelojSistema real;
    dornix::Simulador sim{dornix::Ajustes{}};
    dornix::SimPty pty(sim);
    dornix::HiloPty hilo(pty);
    ::setenv("DN_COM3", pty.ruta().c_str(), 1);
    c.e.c_modelo = "3";
    c.e.c_tipo = "2";
    c.e.c_puerto = "COM3";
    auto sesion = vincula(c.e, c.avisos, TARVESK_BIN);
    Cronometro crono(*sesion);
    Monitor m(c.e, c.t, crono, real, c.avisos, c.pantalla);
    double al_byte = 0, a_fila = 0;
    int n = 0;
    for (auto _ : st) {
        std::ofstream(c.raiz / "entrada/factura.txt")
            << "<FACTURA><RIF V-1><RAZON CLIENTE>\r\n"
               "<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n";
        auto llegada = std::chrono::steady_clock::now();
        crono.fila = false;
        if (m.tick() != Tic::impreso) st.SkipWithError("no se imprimió");
        al_byte += std::chrono::duration<double, std::milli>(crono.apertura - llegada).count();
        a_fila += std::chrono::duration<double, std::milli>(crono.primera_fila - llegada).count();
        ++n;
    }
    st.counters["ms_primer_byte"] = al_byte / n;
    st.counters["pausas_primer_byte_ms"] = 900;
    st.counters["razon_primer_byte"] = al_byte / n / 900;
    st.counters["ms_primera_fila"] = a_fila / n;
    st.counters["pausas_primera_fila_ms"] = 1500;
    st.counters["razon_primera_fila"] = a_fila / n / 1500;
    if (auto* t = dynamic_cast<SesionTexto*>(sesion.get())) t->pf("PFcierrapuerto");
    ::unsetenv("DN_COM3");
}
BENCHMARK(BM_LlegadaHastaLaImpresora)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
