// Whole printing runs through the bound libraries: the engine's rows reach
// the stand-in printers (and the Dornix simulator through DN64.so) as the
// printer expects them, and a Z memory answer lands in a file that the
// shipped layout reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "../fakes/impresora_falsa.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/familia.h"
#include "printing/motor.h"

#include "puerto_tcp.h"
#include "simulador.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::ImpresoraFalsa;
using V = std::vector<std::string>;

struct PantallaEstados : PantallaMuda {
    V estados;
    void estado(const std::string& t) override { estados.push_back(t); }
};

class Extremo : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() /
               ("tarvesk-extremo-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz);
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.zudat = raiz.string() + "/datos/";
        e.c_puerto = "COM3";
        e.c_tf_lm = 10;
        e.c_tf_lc = 8;
    }
    void TearDown() override {
        if (s) s->f_cerrarpuerto();
        t.cierra_todas();
        fs::remove_all(raiz);
    }
    void vincula_familia(const char* modelo) {
        e.c_modelo = modelo;
        s = vincula(e, avisos, TARVESK_BANCO);
        ASSERT_TRUE(avisos.mensajes.empty()) << avisos.mensajes[0].texto;
    }
    // One run of the printing engine over these lines of `fiscal`; the
    // printer's number for the document it printed.
    std::string numero;
    void imprime(const V& lineas) {
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        for (const auto& l : lineas) ASSERT_TRUE(t.actual().agrega({{"linea", l}}));
        PantallaEstados p;
        MotorImpresion run(e, t, *s, reloj, p);
        run.imprime();
        ASSERT_FALSE(p.estados.empty());
        EXPECT_EQ(p.estados.back(), "Finalizado");
        EXPECT_EQ(run.resultado().estado, EstadoDoc::impreso);
        numero = run.resultado().numero;
    }
    std::string archivo(const std::string& nombre) {
        auto r = busca_sin_caso(raiz, nombre);
        if (!r) return "";
        std::ifstream in(*r, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    std::unique_ptr<SesionImpresora> s;
};

const V factura = {"<FACTURA><RAZON ACME><RIF J-1>",
                   "<RENGLON><DESCRIPCION ARROZ><CANTIDAD 2><MONTO 12.50>", "<FIN>"};
const V nota = {
    "<DEVOLUCION><RAZON ANA><RIF V-9><COMPROBANTE 00000001><MAQUINA EOA7001234>"
    "<FECHA 15/09/2020><HORA 1015>",
    "<RENGLON-EXENTO><DESCRIPCION PAN><CANTIDAD 1><MONTO 10.00>", "<FIN>"};

// The calls of the journal from `desde` on, openings and status reads left out.
V enviadas(const ImpresoraFalsa& f, size_t desde = 0) {
    V r;
    auto todas = f.llamadas();
    for (size_t i = desde; i < todas.size(); ++i)
        if (todas[i].rfind("PFSerial", 0) != 0 && todas[i].rfind("PFabrepuerto", 0) != 0 &&
            todas[i].rfind("OpenFpctrl", 0) != 0 && todas[i].rfind("CloseFpctrl", 0) != 0 &&
            todas[i].rfind("PFestatus", 0) != 0 && todas[i].rfind("PFultimo", 0) != 0 &&
            todas[i].rfind("UploadStatusCmd", 0) != 0 && todas[i].rfind("ReadFpStatus", 0) != 0)
            r.push_back(todas[i]);
    return r;
}

TEST_F(Extremo, PnpFacturaNotaZetaYMemoria) {
    ImpresoraFalsa pnp(ImpresoraFalsa::pnp);
    vincula_familia("1");
    e.c_ffecha = "DDMMAA";
    imprime(factura);
    EXPECT_EQ(enviadas(pnp), (V{"PFabrefiscal(ACME,J-1)=OK", "PFrenglon(ARROZ,2.000,12.50,1)=OK",
                                "PFtotal()=OK"}));
    EXPECT_EQ(numero, "00000001");  // the printer's own number, read after the total
    size_t n = pnp.llamadas().size();
    imprime(nota);
    EXPECT_EQ(enviadas(pnp, n), (V{"PFDevolucion(ANA,V-9,00000001,EOA7001234,150920,1015)=OK",
                                   "PFrenglon(PAN,1.000,10.00,0)=OK", "PFtotal()=OK"}));
    EXPECT_EQ(numero, "00000001");  // the credit notes' own counter
    n = pnp.llamadas().size();
    imprime({factura[0], factura[1], "<DIVISAS 150>"});
    EXPECT_EQ(enviadas(pnp, n).back(), "PFcomando(E|U|150)=OK");
    imprime({"<REPORTE-Z>"});
    imprime({"<MEMORIA-ZETA / NUMERO><DESDE 0001><HASTA 0001><ARCHIVO-SALIDA z0001.txt>"});
    EXPECT_EQ(pnp.valor("factura"), "2");
    EXPECT_EQ(pnp.valor("nota"), "1");
    EXPECT_EQ(pnp.valor("zeta"), "1");
    std::string z = archivo("z0001.txt");
    EXPECT_EQ(z, pnp.valor("z.1"));
    EXPECT_EQ(std::count(z.begin(), z.end(), ','), 24);
}

// The Factory printer that stops answering stops the document as the other
// families do: nothing more is sent, nothing counts as printed.
TEST_F(Extremo, FactoryQueDejaDeResponderDetieneElDocumento) {
    ImpresoraFalsa tf(ImpresoraFalsa::factory);
    vincula_familia("2");
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    for (const auto& l : factura) ASSERT_TRUE(t.actual().agrega({{"linea", l}}));
    // The printer goes silent as the item, the third row, is shown.
    struct : PantallaMuda {
        ImpresoraFalsa* tf;
        void contador(const std::string& c) override {
            if (c.rfind("03/", 0) == 0) tf->pon("sin_respuesta", "1");
        }
    } p;
    p.tf = &tf;
    MotorImpresion run(e, t, *s, reloj, p);
    run.imprime();
    EXPECT_EQ(run.resultado().estado, EstadoDoc::interrumpido);
    EXPECT_EQ(run.resultado().mensaje, texto_interrumpido);
    auto enviadas_tf = enviadas(tf);
    ASSERT_FALSE(enviadas_tf.empty());
    EXPECT_EQ(enviadas_tf.back().rfind("SendCmd(!", 0), 0u) << enviadas_tf.back();
    EXPECT_EQ(tf.valor("factura"), "");  // never totalled
}

TEST_F(Extremo, FactoryFacturaZetaYMemoriaAlBuffer) {
    ImpresoraFalsa tf(ImpresoraFalsa::factory);
    vincula_familia("2");
    imprime(factura);
    EXPECT_EQ(enviadas(tf),
              (V{"SendCmd(iR*J-1)=1", "SendCmd(iS*ACME)=1", "SendCmd(!000000125000002000ARROZ)=1",
                 "SendCmd(3)=1", "SendCmd(101)=1"}));
    EXPECT_EQ(numero, "00000001");
    imprime({"<REPORTE-Z>"});
    size_t n = tf.llamadas().size();
    imprime({"<MEMORIA-ZETA / NUMERO><DESDE 000001><HASTA 000001><ARCHIVO-SALIDA z0001.txt>"});
    EXPECT_EQ(enviadas(tf, n), V{"UploadReportDin(U3A000001000001)=1"});
    EXPECT_EQ(tf.diario_completo().back().buffer, 10000);
    EXPECT_EQ(tf.valor("factura"), "1");
    std::string z = archivo("z0001.txt");
    ASSERT_EQ(z.size(), 290u);
    EXPECT_EQ(z, tf.valor("z.1"));
}

TEST_F(Extremo, DornixFacturaYZetaPorTcp) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construido";
    dornix::Ajustes a;
    a.rif = "J-31234567-8";
    dornix::Simulador sim(a);
    dornix::SimTcp red(sim);
    e.c_ip = "127.0.0.1";
    e.c_puerta = std::to_string(red.puerto());
    vincula_familia("3");
    imprime(factura);
    EXPECT_EQ(numero, "00000001");
    imprime({"<REPORTE-Z>"});
    EXPECT_EQ(sim.con_impresora([](dornix::Impresora& i) { return i.ultima_z(); }), 1);
    ASSERT_EQ(sim.con_impresora([](dornix::Impresora& i) { return i.memoria().size(); }), 1u);
    EXPECT_EQ(sim.con_impresora([](dornix::Impresora& i) { return i.memoria()[0].ultima_factura; }),
              1);
    std::string b;
    s->llama("PFcierrapuerto", {}, b);
}

}  // namespace
}  // namespace tarvesk
