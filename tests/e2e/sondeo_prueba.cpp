// A real tarvesk-cli vigilar with nothing to print, and the dornix-sim
// program over TCP switched off (stopped) and on again on the same port:
// the monitor's log says so at the next probe each time, and the printer
// only hears status requests.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "banco_e2e.h"

namespace tarvesk {
namespace {

using namespace prueba;

TEST(SondeoVigilar, ImpresoraApagadaYEncendidaSinDocumentos) {
    const fs::path bin = TARVESK_BIN, simulador = fs::path(TARVESK_BANCO) / "dornix-sim";
    for (const fs::path& p : {bin / "tarvesk-cli", bin / "DN64.so", simulador})
        if (!fs::exists(p)) GTEST_SKIP() << p << " no construido";
    const fs::path raiz =
        fs::temp_directory_path() / ("tarvesk-sondeo-e2e-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    const fs::path cola = raiz / "cola", est = raiz / "caja", roll = raiz / "sim";
    for (const auto& d : {cola, est, roll}) fs::create_directories(d);
    const fs::path salida = raiz / "vigilar.out";
    auto texto = [&] { return lee_archivo(salida).value_or(""); };

    pid_t sim =
        lanza({simulador.string(), "--carpeta", roll.string(), "--tcp", "0"}, raiz / "sim.out");
    const std::string puerta = puerta_del_simulador(raiz / "sim.out");
    ASSERT_FALSE(puerta.empty());
    ASSERT_EQ(instala_dornix(bin, est, cola, puerta), 0);
    std::ofstream(est / "tarvesk.ini", std::ios::app) << "sondeo_segundos=1\n";
    pid_t vigilar = lanza({(bin / "tarvesk-cli").string(), "vigilar", "--carpeta", est.string(),
                           "--intervalo", "0.2", "--sin-pausas"},
                          salida);
    EXPECT_TRUE(espera_hasta([&] { return texto().find("Esperando") != std::string::npos; }))
        << texto();
    const auto peticiones = cuenta(lee_archivo(roll / "diario.jsonl").value_or(""), "\"codigo\"");

    ::kill(sim, SIGTERM);  // switched off
    espera_fin(sim);
    EXPECT_TRUE(espera_hasta(
        [&] { return texto().find("La impresora no responde") != std::string::npos; }, 20s))
        << texto();
    sim = lanza({simulador.string(), "--carpeta", roll.string(), "--tcp", puerta},
                raiz / "sim2.out");  // on again
    EXPECT_TRUE(espera_hasta(
        [&] { return texto().find("La impresora responde de nuevo") != std::string::npos; }, 20s))
        << texto();
    ::kill(vigilar, SIGTERM);
    EXPECT_EQ(espera_fin(vigilar), 0) << texto();
    ::kill(sim, SIGTERM);
    espera_fin(sim);

    const std::string registro = lee_archivo(est / "datos" / "vigilar.log").value_or("");
    EXPECT_NE(registro.find("La impresora no responde"), std::string::npos) << registro;
    EXPECT_NE(registro.find("La impresora responde de nuevo"), std::string::npos) << registro;
    // Since the start-up check: status requests only ("8" and the serial
    // number), and nothing on the paper roll.
    std::istringstream diario(lee_archivo(roll / "diario.jsonl").value_or(""));
    std::string l;
    int n = 0, despues = 0;
    while (std::getline(diario, l)) {
        if (n++ < peticiones) continue;
        ++despues;
        auto k = l.find("\"codigo\":\"");
        ASSERT_NE(k, std::string::npos) << l;
        std::string codigo = l.substr(k + 10, 2);
        EXPECT_TRUE(codigo == "38" || codigo == "80") << l;
    }
    EXPECT_GT(despues, 0);
    EXPECT_EQ(lee_archivo(roll / "rollo.txt").value_or(""), "");
    if (!HasFailure()) fs::remove_all(raiz);
}

}  // namespace
}  // namespace tarvesk
