// The printer asked while the queue is idle: when it is asked (a table of
// ticks against a recording printer, a claim held by another process), and
// what the main window's state then says of the Dornix simulator over TCP
// switched off and on again.
#include "monitor/sondeo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "../data/apoyo.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "monitor/tablero.h"
#include "monitor/verifica.h"
#include "printing/familia.h"
#include "printing/familias.h"
#include "puerto_tcp.h"
#include "simulador.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Counts the on-line checks; answers as told.
struct ImpresoraContada : SesionImpresora {
    using SesionImpresora::SesionImpresora;
    bool abre = true, responde = true;
    int aperturas = 0, estatus = 0;
    bool f_abrirpuerto() override {
        ++aperturas;
        if (!abre) error("Error en el estatus de apertura");
        return abre;
    }
    void f_cerrarpuerto() override {}
    bool f_estatusimpresora() override {
        ++estatus;
        return responde;
    }
    bool llama(const std::string&, const std::vector<std::string>&, std::string&) override {
        ADD_FAILURE() << "el sondeo no llama operaciones";
        return false;
    }
    std::string ultimo() override { return ""; }
    Posiciones posiciones() const override { return familia_dornix.posiciones; }
    bool vinculada(std::string_view) const override { return true; }

  protected:
    bool escribe_identidad(const fs::path&) override { return false; }
    bool escribe_contadores(const fs::path&) override { return false; }
    std::vector<std::string> campos_identidad(const std::string&) const override { return {}; }
    std::vector<std::string> campos_contadores(const std::string&) const override { return {}; }
};

class Sondeos : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() /
               ("tarvesk-sondeo-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.c_archifis = "entrada/*.txt";
        e.c_colai = true;
    }
    void TearDown() override { fs::remove_all(raiz); }
    void ajuste(const std::string& linea) { std::ofstream(raiz / "tarvesk.ini") << linea << "\n"; }

    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
};

// Only a tick that took no document asks, once the interval has passed
// since the printer was last heard from; a tick that reached the printer
// counts as hearing from it.
TEST_F(Sondeos, SoloEnReposoYCadaIntervalo) {
    ImpresoraContada s(e, avisos);
    Sondeo sondeo(e, s, reloj);
    EXPECT_EQ(sondeo.cada(), 15s);
    struct Paso {
        std::chrono::seconds antes;
        Tic tic;
        std::optional<bool> dice;
    } pasos[] = {
        {5s, Tic::esperando, std::nullopt},
        {10s, Tic::esperando, true},
        {14s, Tic::esperando, std::nullopt},
        {1s, Tic::en_espera, true},
        {20s, Tic::impreso, std::nullopt},
        {5s, Tic::esperando, std::nullopt},
        {20s, Tic::error_puerto, std::nullopt},
        {20s, Tic::interrumpido, std::nullopt},
        {20s, Tic::incompleto, std::nullopt},
        {20s, Tic::rechazado, std::nullopt},
        {0s, Tic::sin_enviar, std::nullopt},
        {0s, Tic::espera_z, std::nullopt},
        {0s, Tic::sin_identidad, std::nullopt},
        {0s, Tic::error_rif, std::nullopt},
        {0s, Tic::esperando, true},
    };
    int i = 0;
    for (const auto& p : pasos) {
        reloj.avanza(p.antes);
        EXPECT_EQ(sondeo.tras_tic(p.tic), p.dice) << "paso " << i;
        ++i;
    }
    EXPECT_EQ(s.estatus, 3);
    EXPECT_EQ(s.aperturas, 0);  // the connection was fine: no reopening

    // Not answering: opened again once, and no message box for it.
    s.responde = false;
    s.abre = false;
    reloj.avanza(15s);
    EXPECT_EQ(sondeo.tras_tic(Tic::esperando), false);
    EXPECT_EQ(s.aperturas, 1);
    EXPECT_TRUE(avisos.mensajes.empty());
    // Outside the probe, the session's failures are shown as ever.
    EXPECT_FALSE(s.f_abrirpuerto());
    EXPECT_EQ(avisos.mensajes.size(), 1u);
}

TEST_F(Sondeos, ElIntervaloDeTarveskIni) {
    ImpresoraContada s(e, avisos);
    for (auto [linea, cada] : {std::pair{"sondeo_segundos=60", 60s},
                               {"sondeo_segundos=0", 0s},
                               {"sondeo_segundos=-3", 15s},
                               {"sondeo_segundos=diez", 15s},
                               {"", 15s}}) {
        ajuste(linea);
        EXPECT_EQ(intervalo_sondeo(e), cada) << linea;
    }
    ajuste("sondeo_segundos=0");
    Sondeo nunca(e, s, reloj);
    reloj.avanza(24h);
    EXPECT_EQ(nunca.tras_tic(Tic::esperando), std::nullopt);
    EXPECT_EQ(s.estatus, 0);
}

// Another process printing from the folder holds its claim: the printer is
// its until the claim goes.
// In the watched folder, or on a copy `imprimir` prints from outside it.
TEST_F(Sondeos, NoMientrasOtroProcesoTieneUnReclamo) {
    for (const char* donde : {"entrada/a.txt", "externos/b.txt"}) {
        SCOPED_TRACE(donde);
        ImpresoraContada s(e, avisos);
        Sondeo sondeo(e, s, reloj);
        const fs::path doc = raiz / donde;
        fs::create_directories(doc.parent_path());
        std::ofstream(doc) << "<FACTURA>\r\n<FIN>\r\n";
        prueba::Sostiene otra([&] {
            std::string error;
            return Reclamo::toma(doc, "otra:/caja", error);
        });
        ASSERT_TRUE(otra.tomado());
        reloj.avanza(1h);
        EXPECT_EQ(sondeo.tras_tic(Tic::esperando), std::nullopt);
        EXPECT_EQ(s.estatus, 0);
        otra.suelta();
        // Its journal stays behind (the child died holding it), but nobody holds it.
        EXPECT_EQ(sondeo.tras_tic(Tic::esperando), true);
    }
}

// The status codes the simulator received since line `desde` of its journal.
std::vector<std::string> codigos(const fs::path& diario, std::size_t desde) {
    std::vector<std::string> r;
    std::ifstream in(diario);
    std::string l;
    for (std::size_t n = 0; std::getline(in, l); ++n) {
        auto k = l.find("\"codigo\":\"");
        if (n >= desde && k != std::string::npos) r.push_back(l.substr(k + 10, 2));
    }
    return r;
}

// A local wall-clock moment.
Reloj::Instante local(int hora, int minuto) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 22;
    tm.tm_hour = hora;
    tm.tm_min = minuto;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// The Dornix simulator on 127.0.0.1 switched off while nothing prints: the
// first idle tick past the interval finds it silent and the main window's
// state says since when; switched on again on the same port, the next one
// has it on line. Only status requests reach it, nothing is printed, and
// nobody is shown a message box.
TEST_F(Sondeos, SimuladorApagadoYEncendidoPorTcp) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construido";
    dornix::Ajustes aj;
    aj.carpeta = raiz / "sim";
    fs::create_directories(aj.carpeta);
    dornix::Simulador sim(aj);
    auto red = std::make_unique<dornix::SimTcp>(sim);
    const std::uint16_t puerta = red->puerto();
    e.c_modelo = "3";
    e.c_ip = "127.0.0.1";
    e.c_puerta = std::to_string(puerta);
    e.c_nomimpre = "DORNIX";
    e.c_num_rif = "J-31234567-8";
    reloj.fija(local(9, 40));
    auto s = vincula(e, avisos, TARVESK_BANCO);
    ASSERT_TRUE(s);
    ASSERT_TRUE(verifica_impresora(e, *s, reloj, avisos).swfiscal);
    Tablas tablas{e, avisos, reloj};
    PantallaMuda pantalla;
    Monitor m(e, tablas, *s, reloj, avisos, pantalla);
    VigiaImpresora vigia;
    vigia.verificada(true, reloj.ahora());
    Sondeo sondeo(e, *s, reloj);
    sondeo.oida();
    // One tick as the front ends make it.
    auto tic = [&] {
        Tic t = m.tick();
        vigia.tic(t, reloj.ahora());
        auto dice = sondeo.tras_tic(t);
        if (dice) vigia.verificada(*dice, reloj.ahora());
        return dice;
    };
    auto estado = [&] { return vigia.tablero(m, e, 1).estado(); };
    const std::size_t antes = codigos(aj.carpeta / "diario.jsonl", 0).size();
    EXPECT_EQ(tic(), std::nullopt);  // heard from at the check
    EXPECT_EQ(estado(), "Estado: EN LINEA");

    red.reset();  // switched off
    reloj.fija(local(9, 41));
    EXPECT_EQ(tic(), false);
    EXPECT_EQ(vigia.linea(), EnLinea::sin_respuesta);
    EXPECT_EQ(estado(),
              "Estado: NO DETECTADA desde las 9:41 am\rReintenta cada 1 s; los documentos "
              "esperan en la carpeta.");
    reloj.fija(local(9, 43));
    EXPECT_EQ(tic(), false);
    EXPECT_TRUE(estado().starts_with("Estado: NO DETECTADA desde las 9:41 am")) << estado();
    EXPECT_TRUE(avisos.mensajes.empty()) << avisos.mensajes[0].texto;

    red = std::make_unique<dornix::SimTcp>(sim, puerta);  // on again
    reloj.fija(local(9, 44));
    EXPECT_EQ(tic(), true);
    EXPECT_EQ(estado(), "Estado: EN LINEA");

    auto llegaron = codigos(aj.carpeta / "diario.jsonl", antes);
    EXPECT_FALSE(llegaron.empty());
    for (const auto& c : llegaron) EXPECT_TRUE(c == "38" || c == "80") << c;  // "8" status, serial
    EXPECT_EQ(lee_archivo(aj.carpeta / "rollo.txt").value_or(""), "");
    EXPECT_TRUE(avisos.mensajes.empty());
    std::string b;
    s->llama("PFcierrapuerto", {}, b);  // the driver keeps one connection per process
}

}  // namespace
}  // namespace tarvesk
