// A printing run's 22 log records appended as one batch, against one write()
// a record to a plain file and against 22 single appends, measured in the same
// run; the ratios are the figures (goal: razon_lote <= 2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "data/dbf.h"
#include "data/esquemas.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvesk;
using namespace tarvesk::dbf;
using Reloj = std::chrono::steady_clock;

constexpr int kLineas = 22;

void BM_LoteDeUnaCorrida(benchmark::State& st) {
    std::string d = (fs::temp_directory_path() / "tarvesk-lote-XXXXXX").string();
    if (!mkdtemp(d.data())) std::abort();
    const fs::path carpeta = d;
    std::string error;
    for (const char* n : {"lote.dbf", "uno.dbf"})
        if (!Tabla::crea(carpeta / n, campos_de("rreporte"), error)) std::abort();
    // Shared, as the printing run opens the log, so every append takes the header lock.
    auto lote = Tabla::abre(carpeta / "lote.dbf", Apertura::compartida, error);
    auto uno = Tabla::abre(carpeta / "uno.dbf", Apertura::compartida, error);
    const int fd = open((carpeta / "plano.txt").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (!lote || !uno || fd < 0) std::abort();

    const FechaHora ahora{{2024, 5, 6}, 10, 11, 12, 0};
    std::vector<Valores> registros;
    for (int i = 0; i < kLineas; ++i)
        registros.push_back({{"fecha", ahora},
                             {"linea", "<RENGLON><DESCRIPCION CAFE MOLIDO 500G " +
                                           std::to_string(i) + "><MONTO 15.50>"}});
    const std::string plano(1 + 8 + 200, ' ');

    Reloj::duration t_lote{}, t_uno{}, t_write{};
    for (auto _ : st) {
        auto t0 = Reloj::now();
        if (!lote->agrega_lote(registros)) st.SkipWithError("agrega_lote");
        auto t1 = Reloj::now();
        for (const auto& r : registros)
            if (!uno->agrega(r)) st.SkipWithError("agrega");
        auto t2 = Reloj::now();
        for (int i = 0; i < kLineas; ++i)
            if (write(fd, plano.data(), plano.size()) != static_cast<ssize_t>(plano.size()))
                st.SkipWithError("write");
        auto t3 = Reloj::now();
        t_lote += t1 - t0;
        t_uno += t2 - t1;
        t_write += t3 - t2;
    }
    close(fd);
    fs::remove_all(carpeta);
    const double w = std::chrono::duration<double>(t_write).count();
    st.counters["razon_lote"] = std::chrono::duration<double>(t_lote).count() / w;
    st.counters["razon_uno_a_uno"] = std::chrono::duration<double>(t_uno).count() / w;
    st.counters["us_lote"] =
        std::chrono::duration<double, std::micro>(t_lote).count() / double(st.iterations());
    st.SetItemsProcessed(st.iterations() * kLineas);
}
BENCHMARK(BM_LoteDeUnaCorrida)->Unit(benchmark::kMicrosecond);

}  // namespace
