// The kill matrix with real processes: tarvesk-cli vigilar against the
// dornix-sim program over TCP, killed with SIGKILL at each point of a
// document's life (TARVESK_PARADA), then started again with the operator's
// decision. Every run must end with each invoice printed exactly once with
// its right total on the simulator's roll, logged exactly once, and its
// answer file true. TARVESK_MATRIZ_VECES runs each point more times.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "banco_e2e.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "monitor/reclamo.h"
#include "monitor/respuesta.h"
#include "printing/documento.h"
#include "startup/inicio.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using prueba::cuenta;
using prueba::espera_fin;
using prueba::espera_hasta;
using prueba::lanza;
using prueba::puerta_del_simulador;
using prueba::veces_en_registro;

const fs::path bin = TARVESK_BIN;

const std::string factura =
    "<FACTURA><RIF V-1><RAZON CLIENTE>\r\n"
    "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>\r\n"
    "<RENGLON-EXENTO><DESCRIPCION LECHE><CANTIDAD 1><MONTO 10.00>\r\n<FIN>\r\n";
constexpr const char* total = "13.48";  // 3.00 + 16 % + 10.00 exempt

struct Punto {
    const char* parada;
    int documentos;       // identical invoices dropped together
    int anuladas;         // documents left open, cancelled before the reprint
    bool anular = false;  // the operator cancels it with tarvesk-cli anular first
    // The printer is switched off and on again before the decision: it loses
    // the document left open, not its counters.
    bool reinicia = false;
};

class Matriz : public ::testing::TestWithParam<Punto> {
  protected:
    const fs::path simulador = fs::path(TARVESK_BANCO) / "dornix-sim";
    void SetUp() override {
        for (const char* p : {"tarvesk-cli", "DN64.so"})
            if (!fs::exists(bin / p)) GTEST_SKIP() << p << " no construido";
        if (!fs::exists(simulador)) GTEST_SKIP() << "dornix-sim no construido";
    }
    void TearDown() override {
        for (pid_t p : {vigilar, sim})
            if (p > 0) {
                ::kill(p, SIGKILL);
                ::waitpid(p, nullptr, 0);
            }
    }

    // A fresh simulator in raiz/sim, and a station raiz/caja watching raiz/cola.
    void banco(const fs::path& sim_out, std::string& puerta) {
        sim = lanza({simulador.string(), "--carpeta", (raiz / "sim").string(), "--tcp", "0"},
                    sim_out);
        puerta = puerta_del_simulador(sim_out);
        ASSERT_FALSE(puerta.empty());
        ASSERT_EQ(prueba::instala_dornix(bin, raiz / "caja", raiz / "cola", puerta), 0);
    }

    std::vector<std::string> vigilar_estacion() const {
        return {(bin / "tarvesk-cli").string(),
                "vigilar",
                "--carpeta",
                (raiz / "caja").string(),
                "--intervalo",
                "0.05",
                "--sin-pausas"};
    }

    // One run: a fresh printer and station, the kill, the decision, the checks.
    void corre(int vez) {
        const Punto& punto = GetParam();
        std::string nombre = punto.parada;
        for (char& c : nombre)
            if (c == ':') c = '-';
        raiz = fs::temp_directory_path() /
               ("tarvesk-matriz-" + std::to_string(::getpid()) + "-" + nombre + "-" +
                std::to_string(punto.documentos) + "-" + std::to_string(vez));
        fs::remove_all(raiz);
        fs::path cola = raiz / "cola", est = raiz / "caja", roll = raiz / "sim";
        fs::create_directories(cola);
        fs::create_directories(roll);
        fs::create_directories(est);

        fs::path sim_out = raiz / "sim.out";
        std::string puerta;
        ASSERT_NO_FATAL_FAILURE(banco(sim_out, puerta));

        const std::vector<std::string> vigila = vigilar_estacion();
        fs::path salida = raiz / "vigilar.out";
        vigilar = lanza(vigila, salida, punto.parada);
        ASSERT_TRUE(espera_hasta([&] {
            return lee_archivo(salida).value_or("").find("Esperando") != std::string::npos;
        })) << lee_archivo(salida).value_or("");
        std::vector<fs::path> docs;
        for (int i = 0; i < punto.documentos; ++i) {
            docs.push_back(cola / ("factura" + std::to_string(i + 1) + ".txt"));
            fs::path tmp = cola / ("f" + std::to_string(i) + ".tmp");
            std::ofstream(tmp, std::ios::binary) << factura;
            fs::rename(tmp, docs.back());
        }
        int st = espera_fin(vigilar);
        vigilar = -1;
        ASSERT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL)
            << "no se detuvo en " << punto.parada << "\n"
            << lee_archivo(salida).value_or("");

        if (punto.reinicia) {
            ::kill(sim, SIGKILL);
            espera_fin(sim, 5s);
            sim = lanza({simulador.string(), "--carpeta", roll.string(), "--tcp", puerta}, sim_out);
            ASSERT_TRUE(espera_hasta(
                [&] { return cuenta(lee_archivo(sim_out).value_or(""), "TCP 127.0.0.1:") == 2; }));
        }
        if (punto.anular) {
            std::string orden = (bin / "tarvesk-cli").string() + " anular --carpeta " +
                                est.string() + " >>" + salida.string() + " 2>&1";
            ASSERT_EQ(std::system(orden.c_str()), 0) << lee_archivo(salida).value_or("");
        }
        // The operator's decision: each document waiting for one is printed
        // again; the program asks the printer what became of it first.
        std::vector<std::string> decide = vigila;
        for (const auto& d : docs)
            if (auto r = lee_reclamo(reclamo_de(d));
                r && (r->etapa == Etapa::enviando || r->etapa == Etapa::interrumpido ||
                      r->etapa == Etapa::incompleto)) {
                decide.push_back("--reimprimir");
                decide.push_back(d.filename().string());
            }
        vigilar = lanza(decide, salida);
        ASSERT_TRUE(espera_hasta([&] {
            for (const auto& d : docs)
                if (fs::exists(d) || fs::exists(reclamo_de(d))) return false;
            return true;
        })) << lee_archivo(salida).value_or("");
        ::kill(vigilar, SIGTERM);
        st = espera_fin(vigilar);
        vigilar = -1;
        EXPECT_TRUE(WIFEXITED(st)) << lee_archivo(salida).value_or("");
        ::kill(sim, SIGTERM);
        espera_fin(sim, 5s);
        sim = -1;

        // On paper: each invoice numbered once, every total right; a document
        // left open was cancelled, never completed with the reprint's rows.
        std::string rollo = lee_archivo(roll / "rollo.txt").value_or("");
        EXPECT_EQ(cuenta(rollo, "FACTURA No "), punto.documentos) << rollo;
        EXPECT_EQ(cuenta(rollo, "TOTAL "), punto.documentos) << rollo;
        int bien = 0;
        for (std::size_t k = rollo.find("TOTAL "); k != std::string::npos;
             k = rollo.find("TOTAL ", k + 1))
            bien += recorta(rollo.substr(k + 6, rollo.find('\n', k) - k - 6)) == total;
        EXPECT_EQ(bien, punto.documentos) << rollo;
        EXPECT_EQ(cuenta(rollo, "*** FACTURA ANULADA ***"), punto.anuladas) << rollo;

        // In the log: each document's lines exactly once.
        std::string error;
        std::map<std::string, int> veces = veces_en_registro(est, error);
        ASSERT_EQ(error, "");
        for (const auto& l : lineas_de(factura))
            EXPECT_EQ(veces[recorta_der(l)], punto.documentos) << l;
        EXPECT_EQ(veces.size(), lineas_de(factura).size());

        // The answer: printed, with the number the printer gave it.
        for (const auto& d : docs) {
            std::string r = lee_archivo(ruta_respuesta(d)).value_or("");
            EXPECT_NE(r.find("\"estado\":\"impreso\""), std::string::npos) << r;
            EXPECT_EQ(r.find("\"numero\":\"00000000\""), std::string::npos) << r;
            // An independent reader takes it as JSON, with the printer's number.
            std::string lee =
                "/usr/bin/python3 -c 'import json,sys; r=json.load(open(sys.argv[1]));"
                " sys.exit(0 if r[\"estado\"]==\"impreso\" and r[\"numero\"] else 1)' " +
                ruta_respuesta(d).string();
            EXPECT_EQ(std::system(lee.c_str()), 0) << r;
        }
        if (!HasFailure()) fs::remove_all(raiz);
    }

    fs::path raiz;
    pid_t vigilar = -1, sim = -1;
};

TEST_P(Matriz, CadaFacturaSaleUnaVezSeRegistraUnaVezYSuRespuestaEsCierta) {
    int veces = 2;
    if (const char* v = std::getenv("TARVESK_MATRIZ_VECES")) veces = std::max(1, std::atoi(v));
    for (int i = 1; i <= veces && !HasFailure(); ++i) corre(i);
}

// The printer switched off after the start-up check: the invoice is not
// taken, not logged, not answered, and prints exactly once when it is back.
TEST_F(Matriz, ImpresoraApagadaAntesDeAbrirDejaLaFacturaHastaQueVuelva) {
    raiz = fs::temp_directory_path() / ("tarvesk-apagada-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::path cola = raiz / "cola", est = raiz / "caja", roll = raiz / "sim";
    for (const auto& d : {cola, est, roll}) fs::create_directories(d);
    fs::path sim_out = raiz / "sim.out";
    std::string puerta;
    ASSERT_NO_FATAL_FAILURE(banco(sim_out, puerta));
    fs::path salida = raiz / "vigilar.out";
    vigilar = lanza({(bin / "tarvesk-cli").string(), "vigilar", "--carpeta", est.string(),
                     "--intervalo", "0.05", "--sin-pausas"},
                    salida);
    ASSERT_TRUE(espera_hasta(
        [&] { return lee_archivo(salida).value_or("").find("Esperando") != std::string::npos; }));
    ::kill(sim, SIGKILL);
    espera_fin(sim, 5s);
    sim = -1;
    fs::path doc = cola / "factura.txt";
    std::ofstream(cola / "f.tmp", std::ios::binary) << factura;
    fs::rename(cola / "f.tmp", doc);
    // Tick after tick it is tried and left as it was.
    ASSERT_TRUE(espera_hasta([&] {
        std::string t = lee_archivo(salida).value_or("");
        return cuenta(t, "Impresora no disponible") + cuenta(t, "Error de Puerto") >= 3;
    })) << lee_archivo(salida).value_or("");
    EXPECT_TRUE(fs::exists(doc));
    EXPECT_FALSE(fs::exists(ruta_respuesta(doc)));
    EXPECT_EQ(cuenta(lee_archivo(salida).value_or(""), "en espera de su decisi"), 0);

    sim = lanza({simulador.string(), "--carpeta", roll.string(), "--tcp", puerta}, sim_out);
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(doc); })) << lee_archivo(salida).value_or("");
    ::kill(vigilar, SIGTERM);
    espera_fin(vigilar);
    vigilar = -1;
    std::string rollo = lee_archivo(roll / "rollo.txt").value_or("");
    EXPECT_EQ(cuenta(rollo, "FACTURA No "), 1) << rollo;
    EXPECT_NE(lee_archivo(ruta_respuesta(doc)).value_or("").find("\"estado\":\"impreso\""),
              std::string::npos);
    Estado e;
    carpetas_de(e, est);
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t(e, avisos, reloj);
    ASSERT_TRUE(t.abrir("rreporte"));
    EXPECT_EQ(t.actual().cuenta(), lineas_de(factura).size());
    if (!HasFailure()) fs::remove_all(raiz);
}

// Killed inside the invoice, its file then removed by hand: vigilar
// --apartar sets its text aside, cancels the document left open and writes
// the answer the billing program waits for.
TEST_F(Matriz, ApartarUnaFacturaQuitadaAManoDejaSuRespuesta) {
    raiz = fs::temp_directory_path() / ("tarvesk-quitada-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::path cola = raiz / "cola", est = raiz / "caja", roll = raiz / "sim";
    for (const auto& d : {cola, est, roll}) fs::create_directories(d);
    fs::path sim_out = raiz / "sim.out", salida = raiz / "vigilar.out";
    std::string puerta;
    ASSERT_NO_FATAL_FAILURE(banco(sim_out, puerta));
    std::vector<std::string> vigila = vigilar_estacion();
    vigilar = lanza(vigila, salida, "fila:2");
    ASSERT_TRUE(espera_hasta(
        [&] { return lee_archivo(salida).value_or("").find("Esperando") != std::string::npos; }));
    fs::path doc = cola / "factura.txt";
    std::ofstream(cola / "f.tmp", std::ios::binary) << factura;
    fs::rename(cola / "f.tmp", doc);
    int st = espera_fin(vigilar);
    vigilar = -1;
    ASSERT_TRUE(WIFSIGNALED(st)) << lee_archivo(salida).value_or("");
    fs::remove(doc);

    vigila.insert(vigila.end(), {"--apartar", "factura.txt"});
    vigilar = lanza(vigila, salida);
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(reclamo_de(doc)); }))
        << lee_archivo(salida).value_or("");
    ::kill(vigilar, SIGTERM);
    st = espera_fin(vigilar);
    vigilar = -1;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << lee_archivo(salida).value_or("");
    EXPECT_EQ(lee_archivo(cola / "apartados/factura.txt"), factura);
    std::string r = lee_archivo(ruta_respuesta(doc)).value_or("");
    EXPECT_NE(r.find("\"estado\":\"apartado\""), std::string::npos) << r;
    EXPECT_NE(r.find("ya no estaba en su carpeta"), std::string::npos) << r;
    std::string rollo = lee_archivo(roll / "rollo.txt").value_or("");
    EXPECT_EQ(cuenta(rollo, "*** FACTURA ANULADA ***"), 1) << rollo;
    EXPECT_EQ(cuenta(rollo, "FACTURA No "), 0) << rollo;
    if (!HasFailure()) fs::remove_all(raiz);
}

// A file from outside the watched folder, its imprimir killed inside the
// invoice: it waits in the installation, where the next imprimir names it,
// the monitor holds its queue for it, and vigilar --reimprimir finds it,
// cancels what was left open and prints it once. The original stays as it was.
TEST_F(Matriz, ImprimirDeFueraInterrumpidoEsperaALaVistaDelMonitor) {
    raiz = fs::temp_directory_path() / ("tarvesk-fuera-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::path cola = raiz / "cola", est = raiz / "caja", roll = raiz / "sim", fuera = raiz / "fuera";
    for (const auto& d : {cola, est, roll, fuera}) fs::create_directories(d);
    fs::path sim_out = raiz / "sim.out", salida = raiz / "vigilar.out";
    std::string puerta;
    ASSERT_NO_FATAL_FAILURE(banco(sim_out, puerta));
    fs::path original = fuera / "factura.txt";
    std::ofstream(original, std::ios::binary) << factura;
    auto imprime = [&](const fs::path& doc, const std::string& parada = "") {
        return lanza({(bin / "tarvesk-cli").string(), "imprimir", doc.string(), "--carpeta",
                      est.string(), "--sin-pausas"},
                     salida, parada);
    };
    int st = espera_fin(imprime(original, "fila:2"));
    ASSERT_TRUE(WIFSIGNALED(st)) << lee_archivo(salida).value_or("");
    fs::path copia = est / "externos/factura.txt";
    EXPECT_TRUE(fs::exists(reclamo_de(copia)));
    EXPECT_FALSE(fs::exists(reclamo_de(original)));
    EXPECT_EQ(lee_archivo(original), factura);

    // Another document waits, and is told which one it waits for and how to decide.
    fs::path otra = fuera / "otra.txt";
    std::ofstream(otra, std::ios::binary) << factura;
    st = espera_fin(imprime(otra));
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
    std::string dicho = lee_archivo(salida).value_or("");
    for (const char* parte : {"en espera de su decisión",
                              "Documentos en espera:", "externos/factura.txt (interrumpido)",
                              "tarvesk-cli vigilar --reimprimir factura.txt"})
        EXPECT_NE(dicho.find(parte), std::string::npos) << parte << "\n" << dicho;
    EXPECT_FALSE(fs::exists(est / "externos/otra.txt"));

    // The monitor holds the billing program's invoice behind it...
    fs::path dentro = cola / "dentro.txt";
    std::ofstream(cola / "d.tmp", std::ios::binary) << factura;
    fs::rename(cola / "d.tmp", dentro);
    vigilar = lanza(vigilar_estacion(), salida);
    ASSERT_TRUE(espera_hasta([&] {
        return lee_archivo(salida).value_or("").find(
                   "Documento interrumpido en espera de su decisión: factura.txt") !=
               std::string::npos;
    })) << lee_archivo(salida).value_or("");
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(fs::exists(dentro));
    ::kill(vigilar, SIGTERM);
    espera_fin(vigilar);

    // ...until the operator decides: cancelled on the printer, then both print once.
    auto decide = vigilar_estacion();
    decide.insert(decide.end(), {"--reimprimir", "factura.txt"});
    vigilar = lanza(decide, salida);
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(copia) && !fs::exists(dentro); }))
        << lee_archivo(salida).value_or("");
    ::kill(vigilar, SIGTERM);
    espera_fin(vigilar);
    vigilar = -1;
    std::string rollo = lee_archivo(roll / "rollo.txt").value_or("");
    EXPECT_EQ(cuenta(rollo, "*** FACTURA ANULADA ***"), 1) << rollo;
    EXPECT_EQ(cuenta(rollo, "FACTURA No "), 2) << rollo;
    EXPECT_NE(lee_archivo(ruta_respuesta(copia)).value_or("").find("\"estado\":\"impreso\""),
              std::string::npos);
    EXPECT_EQ(lee_archivo(original), factura);
    EXPECT_FALSE(fs::exists(reclamo_de(copia)));
    if (!HasFailure()) fs::remove_all(raiz);
}

// After the claim; after the opening, after each item and after the total
// with its answer not yet judged (rows 1 to 4); after the answer file, in the
// middle of the log, after the log; two identical invoices, killed in the
// middle of the second one's log; and the printer switched off and on before
// the decision, inside the invoice and after its total.
INSTANTIATE_TEST_SUITE_P(Puntos, Matriz,
                         ::testing::Values(Punto{"reclamo", 1, 0}, Punto{"fila:1", 1, 1},
                                           Punto{"fila:2", 1, 1}, Punto{"fila:3", 1, 1},
                                           Punto{"fila:4", 1, 0}, Punto{"respuesta", 1, 0},
                                           Punto{"registro:2", 1, 0}, Punto{"registrado", 1, 0},
                                           Punto{"registro:6", 2, 0}, Punto{"fila:2", 1, 1, true},
                                           Punto{"fila:2", 1, 0, false, true},
                                           Punto{"fila:4", 1, 0, false, true}),
                         [](const auto& i) {
                             std::string n = i.param.parada;
                             for (char& c : n)
                                 if (c == ':') c = '_';
                             return n + "_" + std::to_string(i.param.documentos) +
                                    (i.param.anular ? "_anulada" : "") +
                                    (i.param.reinicia ? "_reinicio" : "");
                         });

}  // namespace
}  // namespace tarvesk
