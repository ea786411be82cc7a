// The work that reads the print log rreporte, with the log holding 10,000 and
// 1,000,000 records: the Z-required rule and the recovery of a document
// printed before a stop. Each figure is the time at 1,000,000 over the time
// at 10,000, measured in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "comun/avisos_grabados.h"
#include "data/esquemas.h"
#include "monitor/espera_factura.h"
#include "printing/documento.h"
#include "startup/inicio.h"
#include "zreports/zeta_requerida.h"

namespace {

using namespace tarvesk;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Reloj_ = std::chrono::steady_clock;

struct SinImpresora : Sesion {
    bool f_abrirpuerto() override { return true; }
    void f_cerrarpuerto() override {}
    bool llama(const std::string&, const std::vector<std::string>&, std::string&) override {
        return true;
    }
    std::string ultimo() override { return ""; }
};

dbf::FechaHora fh(int d, int h) {
    return {{2024, 1, d}, h, 0, 0, 0};
}

// An installation whose log holds `n` records: an old day of invoices, then
// the last Z and a few records after it.
struct Instalacion {
    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};

    explicit Instalacion(std::uint32_t n)
        : raiz(fs::temp_directory_path() /
               ("tarvesk-bench-registro-" + std::to_string(::getpid()) + "-" + std::to_string(n))) {
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        std::string error;
        crea_origen(raiz / "origen", error);
        carpetas_de(e, raiz);
        e.c_archifis = "entrada/*.txt";
        e.c_colai = true;
        e.c_horaz = 24;
        reloj.fija(std::chrono::system_clock::now());
        t.abrir("ximpresora");
        t.actual().primero();
        t.actual().reemplaza("fecha", fh(30, 20));
        t.f_cerrar("ximpresora");
        const int despues = 22;
        t.abrir("rreporte");
        t.actual().agrega({{"fecha", fh(29, 10)}, {"linea", "<FACTURA><RIF V-1><RAZON CLIENTE>"}});
        fs::path archivo = t.actual().ruta();
        t.f_cerrar("rreporte");
        copias(archivo, n - despues - 1);
        t.abrir("rreporte");
        t.actual().agrega({{"fecha", fh(30, 20)}, {"linea", "<REPORTE-Z>"}});
        for (int i = 1; i < despues; ++i)
            t.actual().agrega({{"fecha", fh(31, 9)}, {"linea", "<REPORTE-X>"}});
        t.f_cerrar("rreporte");
        t.abrir("rreporte");
        registros = t.actual().cuenta();
        t.f_cerrar("rreporte");
    }
    std::uint32_t registros = 0;
    ~Instalacion() {
        t.cierra_todas();
        fs::remove_all(raiz);
    }

    // The table's one record written `veces` more times straight into the
    // file, as many days of printing would have left it.
    static void copias(const fs::path& archivo, std::uint32_t veces) {
        std::fstream f(archivo, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char h[32];
        f.read(reinterpret_cast<char*>(h), 32);
        std::uint32_t cuenta = h[4] | h[5] << 8 | h[6] << 16 | std::uint32_t(h[7]) << 24;
        std::uint16_t cabecera = h[8] | h[9] << 8, largo = h[10] | h[11] << 8;
        std::string registro(largo, '\0');
        f.seekg(cabecera + std::streamoff(cuenta - 1) * largo);
        f.read(registro.data(), largo);
        std::string bloque;
        for (int i = 0; i < 4096; ++i) bloque += registro;
        f.seekp(cabecera + std::streamoff(cuenta) * largo);
        for (std::uint32_t hechas = 0; hechas < veces;) {
            std::uint32_t k = std::min<std::uint32_t>(4096, veces - hechas);
            f.write(bloque.data(), std::streamsize(k) * largo);
            hechas += k;
        }
        f.put(0x1A);
        cuenta += veces;
        for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<unsigned char>(cuenta >> (8 * i));
        f.seekp(4);
        f.write(reinterpret_cast<char*>(h + 4), 4);
    }
};

template <class F>
double segundos(F&& f) {
    auto t0 = Reloj_::now();
    f();
    return std::chrono::duration<double>(Reloj_::now() - t0).count();
}

// The best of `veces`: the machine is shared.
template <class F>
double mejor(int veces, F&& f) {
    double m = 1e9;
    for (int i = 0; i < veces; ++i) m = std::min(m, segundos(f));
    return m;
}

void BM_ReglaZetaRequerida(benchmark::State& st) {
    Instalacion chico(10000), grande(1000000);
    if (chico.registros != 10000 || grande.registros != 1000000) {
        st.SkipWithError("el registro no tiene los registros pedidos");
        return;
    }
    bool ok = true;
    double s_chico = 0, s_grande = 0;
    for (auto _ : st) {
        s_chico = mejor(20, [&] { ok &= !zeta_requerida(chico.e, chico.t, chico.reloj); });
        s_grande = mejor(20, [&] { ok &= !zeta_requerida(grande.e, grande.t, grande.reloj); });
    }
    if (!ok) st.SkipWithError("la regla pidi\xC3\xB3 una Z sin facturas desde la \xC3\xBAltima");
    // For comparison, the reading the rule used to make: every record from
    // the first, as none after the last Z is an invoice.
    double s_antes = mejor(2, [&] {
        grande.t.abrir("rreporte");
        grande.t.actual().recorre([&](dbf::Tabla& r) {
            return !(r.fecha_hora("fecha") > fh(30, 20) &&
                     reconoce(normaliza(r.texto("linea"))) == Clase::factura);
        });
        grande.t.f_cerrar("rreporte");
    });
    st.counters["ms_1000000_leyendo_todo"] = s_antes * 1e3;
    st.counters["ms_10000"] = s_chico * 1e3;
    st.counters["ms_1000000"] = s_grande * 1e3;
    st.counters["razon"] = s_grande / s_chico;
    st.counters["meta"] = 1.10;
}
BENCHMARK(BM_ReglaZetaRequerida)->Iterations(1)->Unit(benchmark::kMillisecond);

// A document printed in full before the program stopped: at the next start
// its journal is finished and its lines logged once.
double recupera(Instalacion& i) {
    SinImpresora s;
    PantallaMuda p;
    Monitor m(i.e, i.t, s, i.reloj, i.avisos, p);
    const std::string texto = "<FACTURA><RIF V-1><RAZON CLIENTE>\r\n<FIN>\r\n";
    fs::path doc = i.raiz / "entrada" / "factura.txt";
    std::ofstream(doc, std::ios::binary) << texto;
    std::string error;
    auto r = Reclamo::toma(doc, m.estacion(), error);
    if (!r || !r->escribe_texto(texto, "2024-01-31 10:00:00") ||
        !r->marca(Etapa::impreso, "2024-01-31 10:00:05"))
        return -1;
    double s_ = segundos([&] { m.recupera(); });
    return fs::exists(reclamo_de(doc)) ? -1 : s_;
}

void BM_RecuperacionDeUnImpreso(benchmark::State& st) {
    Instalacion chico(10000), grande(1000000);
    double s_chico = 1e9, s_grande = 1e9;
    for (auto _ : st) {
        double a = recupera(chico), b = recupera(grande);
        if (a < 0 || b < 0) {
            st.SkipWithError("la recuperaci\xC3\xB3n no termin\xC3\xB3 el documento");
            return;
        }
        s_chico = std::min(s_chico, a);
        s_grande = std::min(s_grande, b);
    }
    st.counters["ms_10000"] = s_chico * 1e3;
    st.counters["ms_1000000"] = s_grande * 1e3;
    st.counters["razon"] = s_grande / s_chico;
    st.counters["meta"] = 1.10;
}
BENCHMARK(BM_RecuperacionDeUnImpreso)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
