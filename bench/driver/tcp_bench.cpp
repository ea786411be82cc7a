// The commands of one invoice over TCP loopback, against the simulator's
// network interface, in real time. Reports the time per command and how much
// of it is the 100 ms pause before each reconnection that one request per
// connection forces on every command after the first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/dn.h"
#include "driver/estado.h"
#include "driver/reloj.h"
#include "puerto_tcp.h"

namespace {

// The system clock, with the time spent in pauses counted: a pause is a
// wait on no descriptor (the reconnection pause is the only one on a
// healthy line).
struct RelojMedido {
    int64_t pausas_us = 0;
    int pausas = 0;

    static int64_t us() {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return int64_t(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
    }
    static int64_t ahora(void*) { return us() / 1000; }
    static bool esperar(void* d, int fd, int ms) {
        auto& r = *static_cast<RelojMedido*>(d);
        const int64_t inicio = us();
        bool listo = false;
        if (fd < 0) {
            timespec t{time_t(ms / 1000), long(ms % 1000) * 1'000'000};
            while (nanosleep(&t, &t) != 0) {
            }
            r.pausas_us += us() - inicio;
            ++r.pausas;
        } else {
            pollfd p{fd, POLLIN, 0};
            listo = poll(&p, 1, ms) > 0;
        }
        return listo;
    }
};

struct Texto {
    explicit Texto(const std::string& s) : b(s.begin(), s.end()) { b.push_back(0); }
    operator char*() { return b.data(); }
    std::vector<char> b;
};

bool ok(const char* r) {
    return r[0] == 'O' && r[1] == 'K';
}

// Six commands: open, two items, a comment, the IGTF line and the total.
int factura() {
    Texto n("Jose Perez"), rif("V-12345678-9");
    Texto d1("Cafe"), q1("2.000"), p1("10.50"), t1("1");
    Texto d2("Pan"), q2("1.000"), p2("5.00"), t2("0");
    Texto c("Cliente frecuente"), igtf("1000");
    int bien = 0;
    bien += ok(PFabrefiscal(n, rif));
    bien += ok(PFrenglon(d1, q1, p1, t1));
    bien += ok(PFrenglon(d2, q2, p2, t2));
    bien += ok(PFTfiscal(c));
    bien += ok(PFpagoImpuesto(igtf));
    bien += ok(PFtotal());
    return bien;
}

void BM_FacturaPorTcp(benchmark::State& st) {
    dornix::Simulador sim(dornix::Ajustes{});
    dornix::SimTcp servidor(sim);
    RelojMedido reloj;
    const dn::RelojPrueba seam{&RelojMedido::ahora, &RelojMedido::esperar, &reloj};
    dn::sReiniciar_Estado();
    dn::sFijar_Reloj(&seam);
    // Traces go to /dev/null while timing: they would time the terminal.
    std::fflush(stdout);
    const int guardada = dup(STDOUT_FILENO);
    const int nulo = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nulo, STDOUT_FILENO);
    Texto host("127.0.0.1"), puerto(std::to_string(servidor.puerto()));
    int comandos = 0, fallidos = 0;
    int64_t medido_us = 0;
    if (ok(PFabrepuertoWiFi(host, puerto))) {
        for (auto _ : st) {
            const int64_t inicio = RelojMedido::us();
            const int bien = factura();
            medido_us += RelojMedido::us() - inicio;
            comandos += 6;
            fallidos += 6 - bien;
        }
        PFcierrapuerto();
    }
    dn::sFijar_Reloj(nullptr);
    std::fflush(stdout);
    dup2(guardada, STDOUT_FILENO);
    close(guardada);
    close(nulo);
    if (comandos == 0) {
        st.SkipWithError("no se pudo conectar al simulador");
        return;
    }
    st.counters["comandos"] = comandos;
    st.counters["fallidos"] = fallidos;
    st.counters["ms_por_comando"] = double(medido_us) / 1000.0 / comandos;
    st.counters["pausa_ms_por_comando"] = double(reloj.pausas_us) / 1000.0 / comandos;
    st.counters["pausa_fraccion"] = double(reloj.pausas_us) / double(medido_us);
}

}  // namespace

BENCHMARK(BM_FacturaPorTcp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
