// Appending to, scanning and opening tables shaped like the print log rreporte.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "data/dbf.h"
#include "data/esquemas.h"

namespace {

namespace fs = std::filesystem;
using namespace tarvesk;
using namespace tarvesk::dbf;

// A scratch folder for the run, removed at its end.
struct Carpeta {
    fs::path ruta;
    Carpeta() {
        std::string p = (fs::temp_directory_path() / "tarvesk-bench-XXXXXX").string();
        if (!mkdtemp(p.data())) std::abort();
        ruta = p;
    }
    ~Carpeta() { fs::remove_all(ruta); }
};

fs::path carpeta() {
    static Carpeta c;
    return c.ruta;
}

const Valores kRegistro = {{"fecha", FechaHora{{2024, 5, 6}, 10, 11, 12, 0}},
                           {"linea", "<ITEM 2 X 15.50 IVA16 CAFE MOLIDO 500G>"}};

// A log of `n` records, written in one go (the records themselves are not what is measured).
fs::path log_de(std::uint32_t n) {
    static std::map<std::uint32_t, fs::path> hechos;
    if (auto it = hechos.find(n); it != hechos.end()) return it->second;
    fs::path ruta = carpeta() / ("rreporte" + std::to_string(n) + ".dbf");
    std::string error;
    if (!Tabla::crea(ruta, campos_de("rreporte"), error)) std::abort();
    {
        auto t = Tabla::abre(ruta, Apertura::exclusiva, error);
        if (!t->agrega(kRegistro)) std::abort();
    }
    std::string b;
    {
        int fd = open(ruta.c_str(), O_RDONLY);
        b.resize(fs::file_size(ruta));
        if (pread(fd, b.data(), b.size(), 0) != static_cast<ssize_t>(b.size())) std::abort();
        close(fd);
    }
    const std::size_t cabecera = 32 + 2 * 32 + 1 + 263, largo = 1 + 8 + 200;
    std::string uno = b.substr(cabecera, largo), todo;
    todo.reserve(std::size_t(n) * largo + 1);
    for (std::uint32_t i = 0; i < n; ++i) todo += uno;
    todo += '\x1A';
    int fd = open(ruta.c_str(), O_WRONLY);
    unsigned char cuenta[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                               static_cast<unsigned char>(n >> 16),
                               static_cast<unsigned char>(n >> 24)};
    if (pwrite(fd, todo.data(), todo.size(), cabecera) != static_cast<ssize_t>(todo.size()) ||
        pwrite(fd, cuenta, 4, 4) != 4)
        std::abort();
    close(fd);
    return hechos[n] = ruta;
}

// One append to a log that already holds range(0) records; shared (with the
// header lock of every append) when range(1) is 1.
void BM_UnAgregado(benchmark::State& st) {
    fs::path ruta = log_de(static_cast<std::uint32_t>(st.range(0)));
    fs::path copia = carpeta() / "copia.dbf";
    fs::copy_file(ruta, copia, fs::copy_options::overwrite_existing);
    std::string error;
    auto t = Tabla::abre(copia, st.range(1) ? Apertura::compartida : Apertura::exclusiva, error);
    for (auto _ : st) {
        if (!t->agrega(kRegistro)) st.SkipWithError("agrega");
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_UnAgregado)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1}})
    ->ArgNames({"registros", "compartida"});

// 100,000 appends to a new log, the way the printing form writes it.
void BM_Agrega100000(benchmark::State& st) {
    for (auto _ : st) {
        fs::path ruta = carpeta() / "nuevo.dbf";
        std::string error;
        Tabla::crea(ruta, campos_de("rreporte"), error);
        auto t = Tabla::abre(ruta, Apertura::compartida, error);
        for (int i = 0; i < 100000; ++i)
            if (!t->agrega(kRegistro)) st.SkipWithError("agrega");
    }
    st.SetItemsProcessed(st.iterations() * 100000);
}
BENCHMARK(BM_Agrega100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scanning 100,000 records, reading both fields of each.
void BM_Recorre100000(benchmark::State& st) {
    fs::path ruta = log_de(100000);
    std::string error;
    auto t = Tabla::abre(ruta, Apertura::compartida, error);
    std::size_t largo = 0;
    for (auto _ : st) {
        t->recorre([&](Tabla& r) {
            largo += r.texto("linea").size() + r.fecha_hora("fecha").hora;
            return true;
        });
    }
    benchmark::DoNotOptimize(largo);
    st.SetItemsProcessed(st.iterations() * 100000);
}
BENCHMARK(BM_Recorre100000)->Unit(benchmark::kMillisecond);

// Opening (and closing) a log of range(0) records.
void BM_Abre(benchmark::State& st) {
    fs::path ruta = log_de(static_cast<std::uint32_t>(st.range(0)));
    std::string error;
    for (auto _ : st) {
        auto t = Tabla::abre(ruta, Apertura::compartida, error);
        if (!t) st.SkipWithError("abre");
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_Abre)->Arg(1000)->Arg(100000)->Arg(1000000)->ArgName("registros");

}  // namespace

BENCHMARK_MAIN();
