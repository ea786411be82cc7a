// The pickup promises with real processes: tarvesk-cli vigilar over the PNP
// stand-in, two stations on one folder, a station killed in the middle of a
// document; and a Dornix printer that goes silent midway.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "../fakes/banco.h"
#include "../fakes/diario.h"
#include "banco_e2e.h"
#include "comun/avisos_grabados.h"
#include "data/esquemas.h"
#include "monitor/espera_factura.h"
#include "monitor/verifica.h"
#include "printing/documento.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "printing/sesion_texto.h"
#include "puerto_pty.h"
#include "startup/inicio.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path bin = TARVESK_BIN;

std::string documento(int n) {
    return "<FACTURA><RIF V-1><RAZON CLIENTE " + std::to_string(n) +
           ">\r\n<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n";
}

// A station: an installation of its own watching the shared folder.
struct Estacion {
    fs::path dir, diario, salida;
    pid_t pid = -1;

    void instala(const fs::path& raiz, const std::string& nombre, const fs::path& cola) {
        dir = raiz / nombre;
        diario = dir / "pnp.jsonl";
        salida = dir / "vigilar.out";
        auto corre = [](const std::string& c) { return std::system(c.c_str()); };
        ASSERT_EQ(corre((bin / "tarvesk-cli").string() + " instalar " + dir.string() +
                        " --impresora pnp --puerto COM3 --cola si --documentos " + cola.string() +
                        " --rif J-31234567-8 >/dev/null 2>&1"),
                  0);
        ASSERT_EQ(corre((bin / "ajusta-instalacion").string() + " " + dir.string() +
                        " xsistema tiempo=1"),
                  0);
        ASSERT_TRUE(prueba::pon_banco(dir));
    }
    void arranca(std::vector<std::string> extra = {}) {
        pid = ::fork();
        if (pid == 0) {
            ::setenv("TARVESK_PNP_DIARIO", diario.c_str(), 1);
            int fd = ::open(salida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            std::vector<std::string> a = {"tarvesk-cli", "vigilar",     "--carpeta",
                                          dir.string(),  "--intervalo", "0.05"};
            a.insert(a.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& s : a) argv.push_back(s.data());
            argv.push_back(nullptr);
            ::execv((bin / "tarvesk-cli").c_str(), argv.data());
            ::_exit(127);
        }
    }
    int para(int senal) {
        ::kill(pid, senal);
        int st = 0;
        ::waitpid(pid, &st, 0);
        pid = -1;
        return st;
    }
    std::string texto() const { return lee_archivo(salida).value_or(""); }  // UTF-8 already
    // The customers whose invoices this station's printer opened.
    std::vector<std::string> clientes() const {
        std::vector<std::string> r;
        for (const auto& c : prueba::lee_diario(diario))
            if (c.op == "PFabrefiscal") r.push_back(c.args.at(0));
        return r;
    }
    std::size_t llamadas() const { return prueba::lee_diario(diario).size(); }
};

using prueba::espera_hasta;

class Procesos : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(bin / "tarvesk-cli") || !fs::exists(fs::path(TARVESK_BANCO) / "PNPDLL.so"))
            GTEST_SKIP() << "programas no construidos";
        raiz = fs::temp_directory_path() /
               ("tarvesk-procesos-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        cola = raiz / "cola";
        fs::create_directories(cola);
    }
    void TearDown() override {
        for (auto* s : {&a, &b})
            if (s->pid > 0) s->para(SIGKILL);
        if (!HasFailure()) fs::remove_all(raiz);
    }
    std::size_t en_cola() {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(cola))
            n += e.is_regular_file() && e.path().extension() == ".txt";
        return n;
    }
    fs::path raiz, cola;
    Estacion a, b;
};

TEST_F(Procesos, DosEstacionesEnUnaCarpetaNuncaImprimenElMismoArchivo) {
    a.instala(raiz, "caja1", cola);
    b.instala(raiz, "caja2", cola);
    a.arranca({"--sin-pausas"});
    b.arranca({"--sin-pausas"});
    ASSERT_TRUE(espera_hasta([&] {
        return a.texto().find("Esperando") != std::string::npos &&
               b.texto().find("Esperando") != std::string::npos;
    }));
    constexpr int n = 40;
    for (int i = 0; i < n; ++i) {
        // Written under another name and renamed in, as a billing program that
        // hands over whole files does.
        fs::path tmp = cola / ("doc" + std::to_string(i) + ".tmp");
        std::ofstream(tmp, std::ios::binary) << documento(i);
        fs::rename(tmp, cola / ("doc" + std::to_string(i) + ".txt"));
    }
    ASSERT_TRUE(espera_hasta([&] { return en_cola() == 0; }, 60s));
    EXPECT_TRUE(WIFEXITED(a.para(SIGTERM)));
    EXPECT_TRUE(WIFEXITED(b.para(SIGTERM)));

    std::map<std::string, int> veces;
    auto ca = a.clientes(), cb = b.clientes();
    for (const auto& c : ca) ++veces[c];
    for (const auto& c : cb) ++veces[c];
    EXPECT_EQ(veces.size(), std::size_t(n));
    for (const auto& [c, k] : veces) EXPECT_EQ(k, 1) << c;
    EXPECT_GT(ca.size(), 0u);  // both took part
    EXPECT_GT(cb.size(), 0u);
    EXPECT_TRUE(reclamos_en(cola).empty());
}

TEST_F(Procesos, MuertoAMitadDeDocumentoNiReenviaNiPierde) {
    a.instala(raiz, "caja1", cola);
    a.arranca();  // with the strip's pauses, a document takes seconds
    ASSERT_TRUE(espera_hasta([&] { return a.texto().find("Esperando") != std::string::npos; }));
    std::ofstream(cola / "factura.txt", std::ios::binary) << documento(7);
    ASSERT_TRUE(espera_hasta([&] { return a.clientes().size() == 1; }));
    EXPECT_TRUE(WIFSIGNALED(a.para(SIGKILL)));
    std::size_t enviadas = a.llamadas();
    ASSERT_TRUE(fs::exists(cola / "factura.txt"));  // the billing program still waits

    a.arranca();
    ASSERT_TRUE(espera_hasta([&] {
        return a.texto().find("Esperando") != std::string::npos ||
               a.texto().find("en espera de su decisi") != std::string::npos;
    }));
    std::this_thread::sleep_for(500ms);  // ten ticks
    std::string salida = a.texto();
    EXPECT_NE(salida.find("La impresión del documento factura.txt se interrumpió"),
              std::string::npos)
        << salida;
    EXPECT_NE(salida.find("No se enviará de nuevo sin su decisión"), std::string::npos);
    auto tras = prueba::lee_diario(a.diario);
    for (std::size_t i = enviadas; i < tras.size(); ++i)
        EXPECT_NE(tras[i].op, "PFabrefiscal") << "reenviado sin decisión";
    EXPECT_TRUE(fs::exists(cola / "factura.txt"));
    EXPECT_TRUE(WIFEXITED(a.para(SIGTERM)));

    // The operator decides to print it again.
    a.arranca({"--reimprimir", "factura.txt", "--sin-pausas"});
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(cola / "factura.txt"); }));
    EXPECT_EQ(a.clientes().size(), 2u);
    EXPECT_TRUE(WIFEXITED(a.para(SIGINT)));
    EXPECT_TRUE(reclamos_en(cola).empty());
}

TEST_F(Procesos, PedidoDeParadaEsperaAlDocumentoEnCurso) {
    a.instala(raiz, "caja1", cola);
    a.arranca();
    ASSERT_TRUE(espera_hasta([&] { return a.texto().find("Esperando") != std::string::npos; }));
    std::ofstream(cola / "factura.txt", std::ios::binary) << documento(3);
    ASSERT_TRUE(espera_hasta([&] { return a.clientes().size() == 1; }));
    int st = a.para(SIGTERM);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_FALSE(fs::exists(cola / "factura.txt"));
    auto ops = prueba::lee_diario(a.diario);
    while (!ops.empty() && (ops.back().op == "PFestatus" || ops.back().op == "PFultimo"))
        ops.pop_back();  // the counters read after the total
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back().op, "PFtotal");
    EXPECT_NE(a.texto().find("Monitor detenido"), std::string::npos);
}

TEST_F(Procesos, UnMonitorPorInstalacion) {
    a.instala(raiz, "caja1", cola);
    a.arranca({"--sin-pausas"});
    ASSERT_TRUE(espera_hasta([&] { return a.texto().find("Esperando") != std::string::npos; }));
    Estacion otra = a;
    otra.salida = a.dir / "otra.out";
    otra.arranca();
    int st = 0;
    ::waitpid(otra.pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 1);
    EXPECT_NE(otra.texto().find("Ya hay un monitor vigilando"), std::string::npos) << otra.texto();
}

// The programs' output with the stand-in's journal named for them.
std::string corre(const Estacion& s, const std::string& orden, int& rc) {
    std::string c = "TARVESK_PNP_DIARIO=" + s.diario.string() + " " +
                    (bin / "tarvesk-cli").string() + " " + orden + " --carpeta " + s.dir.string() +
                    " 2>&1";
    std::string out;
    FILE* f = ::popen(c.c_str(), "r");
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;) out.append(b, n);
    rc = ::pclose(f);
    return out;
}

TEST_F(Procesos, EstadoMuestraLaIdentidadEImprimirImprimeUnDocumento) {
    a.instala(raiz, "caja1", cola);
    int rc = 0;
    std::string estado = corre(a, "estado", rc);
    EXPECT_EQ(rc, 0) << estado;
    for (const char* l : {"Equipo Fiscal: EOA7001234",
                          "Última Zeta: ", "Última Factura: ", "Fecha última Z: No Disponible"})
        EXPECT_NE(estado.find(l), std::string::npos) << l << "\n" << estado;

    // From elsewhere the file stays; from the watched folder it goes once printed.
    fs::path fuera = raiz / "a_mano.txt", dentro = cola / "factura.txt";
    std::ofstream(fuera, std::ios::binary) << documento(1);
    std::ofstream(dentro, std::ios::binary) << documento(2);
    std::string out = corre(a, "imprimir " + fuera.string() + " --sin-pausas", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("Finalizado"), std::string::npos) << out;
    EXPECT_TRUE(fs::exists(fuera));
    out = corre(a, "imprimir " + dentro.string() + " --sin-pausas", rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_FALSE(fs::exists(dentro));
    EXPECT_EQ(a.clientes(), (std::vector<std::string>{"CLIENTE 1", "CLIENTE 2"}));

    std::ofstream(fuera, std::ios::binary) << "<FACTURA><RAZON X>\r\n";
    out = corre(a, "imprimir " + fuera.string(), rc);
    EXPECT_NE(rc, 0);
    EXPECT_NE(out.find("Archivo Formato Fiscal Incompleto"), std::string::npos) << out;
    EXPECT_EQ(a.clientes().size(), 2u);

    // While another run has fiscal open, even shared, this one would mix its
    // lines into the other's: it refuses instead.
    Estado otro;
    carpetas_de(otro, a.dir);
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas ocupadas(otro, avisos, reloj);
    ASSERT_TRUE(ocupadas.abrir("fiscal"));
    std::ofstream(dentro, std::ios::binary) << documento(3);
    out = corre(a, "imprimir " + dentro.string() + " --sin-pausas", rc);
    EXPECT_NE(rc, 0) << out;
    EXPECT_TRUE(fs::exists(dentro));
    EXPECT_EQ(a.clientes().size(), 2u);
}

// A Dornix printer that stops answering after the invoice's first rows.
TEST(ImpresoraCallada, NoSeCuelgaNoPierdeNadaYAvisaAlOperador) {
    if (!fs::exists(bin / "DN64.so")) GTEST_SKIP() << "DN64.so no construido";
    fs::path raiz = fs::temp_directory_path() / ("tarvesk-callada-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    fs::create_directories(raiz / "entrada");
    std::string error;
    ASSERT_TRUE(crea_origen(raiz / "origen", error));
    Estado e;
    carpetas_de(e, raiz);
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t(e, avisos, reloj);
    dornix::Ajustes ajustes;
    ajustes.carpeta = raiz / "sim";
    fs::create_directories(ajustes.carpeta);
    dornix::Simulador sim{ajustes};
    dornix::SimPty pty(sim);
    dornix::HiloPty hilo(pty);
    ::setenv("DN_COM3", pty.ruta().c_str(), 1);
    e.c_modelo = "3";
    e.c_tipo = "2";
    e.c_puerto = "COM3";
    e.c_num_rif = "312345678";
    e.c_archifis = "entrada/*.txt";
    e.c_colai = true;
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    auto sesion = vincula(e, avisos, bin);
    ASSERT_TRUE(verifica_impresora(e, *sesion, reloj, avisos).identidad);
    PantallaMuda pantalla;
    fs::path doc = raiz / "entrada/factura.txt";
    std::ofstream(doc, std::ios::binary) << documento(1) << "";
    // The run's waits: 500 ms, two of 200 ms, three for the header on the
    // strip, then the header is sent; the seventh shows the item, and from
    // then on the printer says nothing.
    int esperas = 0;
    reloj.al_esperar = [&](std::chrono::milliseconds) {
        if (++esperas == 7)
            for (int i = 0; i < 20; ++i) sim.falla_siguiente({dornix::TipoFalla::sin_respuesta});
    };

    Monitor m(e, t, *sesion, reloj, avisos, pantalla);
    EXPECT_EQ(m.tick(), Tic::interrumpido);
    // One request went unanswered; the rest of the invoice was not sent.
    auto diario = lee_archivo(raiz / "sim/diario.jsonl").value_or("");
    std::size_t calladas = 0;
    for (auto k = diario.find("sin_respuesta"); k != std::string::npos;
         k = diario.find("sin_respuesta", k + 1))
        ++calladas;
    EXPECT_EQ(calladas, 1u);
    EXPECT_TRUE(fs::exists(doc));
    EXPECT_EQ(m.pendientes().size(), 1u);
    ASSERT_FALSE(avisos.mensajes.empty());
    EXPECT_NE(avisos.mensajes.back().texto.find("dej\xF3 de responder"), std::string::npos);
    reloj.al_esperar = nullptr;
    std::size_t tramas =
        sim.con_impresora([](dornix::Impresora& i) { return i.jornada().facturas; });
    EXPECT_EQ(tramas, 0u);                // the invoice never closed
    EXPECT_EQ(m.tick(), Tic::en_espera);  // nothing resent, nothing else taken
    auto* texto = dynamic_cast<SesionTexto*>(sesion.get());
    if (texto) texto->pf("PFcierrapuerto");
    t.cierra_todas();
    ::unsetenv("DN_COM3");
    fs::remove_all(raiz);
}

}  // namespace
}  // namespace tarvesk
