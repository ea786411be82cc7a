// Whole printing runs through the real family binding and the stand-in
// vendor libraries: what the library receives is what the rows say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "../fakes/impresora_falsa.h"
#include "comun/avisos_grabados.h"
#include "data/esquemas.h"
#include "printing/documento.h"
#include "printing/familia.h"
#include "printing/importa.h"
#include "printing/motor.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::ImpresoraFalsa;
using Lineas = std::vector<std::string>;

struct PantallaNotas : PantallaMuda {
    Lineas notas;
    void anota(const std::string& t) override { notas.push_back(t); }
};

class Impresion : public ::testing::Test {
  protected:
    void prepara(const char* modelo) {
        falsa = std::make_unique<ImpresoraFalsa>(
            std::string(modelo) == "1" ? ImpresoraFalsa::pnp : ImpresoraFalsa::factory);
        raiz = falsa->carpeta() / "instalacion";
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.zudat = e.zubica + "datos/";
        e.c_modelo = modelo;
        e.c_tipo = "2";
        e.c_puerto = "COM3";
        e.c_tf_lm = 10;
        e.c_tf_lc = 8;
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        s = vincula(e, avisos, TARVESK_BANCO);
        ASSERT_TRUE(s);
    }
    void imprime(const std::string& texto) {
        fs::path doc = raiz / "factura.txt";
        std::ofstream(doc, std::ios::binary) << texto;
        std::string error;
        ASSERT_TRUE(importa_fiscal(t, doc, error)) << error;
        e.c_arimprimir = doc.string();
        MotorImpresion(e, t, *s, reloj, p).imprime();
        EXPECT_FALSE(fs::exists(doc));
    }
    Lineas enviado(const char* op) {
        Lineas r;
        for (const auto& l : falsa->diario_completo())
            if (l.op == op) r.push_back(l.args.empty() ? "" : l.args[0]);
        return r;
    }

    std::unique_ptr<ImpresoraFalsa> falsa;
    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    PantallaNotas p;
    std::unique_ptr<SesionImpresora> s;
};

TEST_F(Impresion, FacturaFactoryLlegaALaBibliotecaComoSusRenglones) {
    prepara("2");
    imprime(
        "<FACTURA><RIF J-1><RAZON ACME (\"LA\") \\ C.A.>\r\n"
        "<RENGLON><DESCRIPCION ARROZ><CANTIDAD 2><MONTO 12.50>\r\n<FIN>\r\n");
    EXPECT_EQ(enviado("SendCmd"), (Lineas{"iR*J-1", "iS*ACME (\"LA\") \\ C.A.",
                                          "!000000125000002000ARROZ", "3", "101"}));
    EXPECT_TRUE(p.notas.empty());
}

TEST_F(Impresion, MemoriaZFactoryQuedaEnElArchivoNombrado) {
    prepara("2");
    falsa->pon("z.12", "Z0012 DATOS DEL DIA");
    imprime(
        "<MEMORIA-ZETA / NUMERO><DESDE 000012><HASTA 000012><ARCHIVO-SALIDA z0012.txt>\r\n"
        "<FIN>\r\n");
    EXPECT_EQ(enviado("UploadReportDin"), Lineas{"U3A000012000012"});
    EXPECT_EQ(lee_archivo(raiz / "Z0012.TXT"), "Z0012 DATOS DEL DIA");
}

TEST_F(Impresion, NotaDeCreditoYMemoriaZPnp) {
    prepara("1");
    e.c_ffecha = "AAAAMMDD";
    e.c_dpuntos = true;
    falsa->pon("z.6", "0006,250101,1250");
    imprime(
        "<DEVOLUCION><RAZON ANA><RIF V-9><COMPROBANTE 00012><MAQUINA Z1B000><FECHA 15/09/2020>"
        "<HORA 1015>\r\n<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n");
    auto diario = falsa->diario_completo();
    auto dev = std::find_if(diario.begin(), diario.end(),
                            [](const auto& l) { return l.op == "PFDevolucion"; });
    ASSERT_NE(dev, diario.end());
    EXPECT_EQ(dev->args, (Lineas{"ANA", "V-9", "00012", "Z1B000", "20200915", "10:15"}));

    imprime("<MEMORIA-ZETA / NUMERO><DESDE 0006><HASTA 0006><ARCHIVO-SALIDA z0006.txt>\r\n");
    EXPECT_EQ(enviado("PFcomando"), Lineas{";|0006|0006|C"});
    EXPECT_EQ(lee_archivo(raiz / "Z0006.TXT"), "0006,250101,1250");
}

}  // namespace
}  // namespace tarvesk
