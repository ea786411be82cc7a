// The largest Z reading the form allows: 4,000 Zs parsed, their invoice
// ranges worked out, and exported as a table and an XLS workbook.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "comun/texto.h"
#include "data/esquemas.h"
#include "zreports/exportacion.h"
#include "zreports/xls.h"
#include "zreports/zeta.h"

using namespace tarvesk;

namespace {

constexpr int kZetas = 4000;

std::vector<RegistroTrama> trama_pnp() {
    std::vector<RegistroTrama> t(22);
    for (int k = 0; k < 22; ++k) {
        t[k].vector = k + 1;
        t[k].tipo.assign(1, k == 0 ? 'F' : k == 1 ? 'C' : 'N');
    }
    return t;
}

std::vector<std::string> respuestas() {
    std::vector<std::string> r;
    for (int z = 1; z <= kZetas; ++z) {
        std::string a = "2401";
        a.append(ceros(z % 28 + 1, 2)).append(",").append(ceros(z * 17, 8));
        for (int k = 3; k <= 22; ++k) a.append(",").append(ceros(z * 1000 + k, 12));
        r.push_back(a);
    }
    return r;
}

std::vector<RegistroZ> zetas() {
    auto t = trama_pnp();
    std::vector<RegistroZ> zs;
    for (const auto& a : respuestas()) zs.push_back(lee_zeta(a, t, familia_pnp, "EOA7001234", 1));
    rangos_factura(zs);
    return zs;
}

void LeeYRangos(benchmark::State& s) {
    auto t = trama_pnp();
    auto rs = respuestas();
    for (auto _ : s) {
        std::vector<RegistroZ> zs;
        for (size_t i = 0; i < rs.size(); ++i)
            zs.push_back(lee_zeta(rs[i], t, familia_pnp, "EOA7001234", static_cast<int>(i + 1)));
        rangos_factura(zs);
        benchmark::DoNotOptimize(zs);
    }
    s.SetItemsProcessed(s.iterations() * kZetas);
}

void LibroXls(benchmark::State& s) {
    auto zs = zetas();
    const auto& campos = campos_de("zzeta");
    size_t bytes = 0;
    for (auto _ : s) {
        auto libro = libro_xls(hoja_de(zs, campos), "Z_EOA7001234_0001_4000");
        bytes = libro->size();
        benchmark::DoNotOptimize(libro);
    }
    s.counters["bytes"] = static_cast<double>(bytes);
    s.SetItemsProcessed(s.iterations() * kZetas);
}

void ExportaTablaYXls(benchmark::State& s) {
    auto zs = zetas();
    auto carpeta = std::filesystem::temp_directory_path() /
                   ("tarvesk-bench-zetas-" + std::to_string(::getpid()));
    for (auto _ : s) {
        std::string error;
        if (!exporta_zetas(zs, campos_de("zzeta"), carpeta, "Z_EOA7001234_0001_4000", error))
            s.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(carpeta);
    s.SetItemsProcessed(s.iterations() * kZetas);
}

}  // namespace

BENCHMARK(LeeYRangos)->Unit(benchmark::kMillisecond);
BENCHMARK(LibroXls)->Unit(benchmark::kMillisecond);
BENCHMARK(ExportaTablaYXls)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
