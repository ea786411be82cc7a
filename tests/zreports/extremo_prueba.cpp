// A whole Z reading against the stand-in PNP and The Factory libraries: Z
// reports closed on the printer, the fetch pass through the printing engine,
// the parse through the shipped layouts, the export read back.
#include <gtest/gtest.h>

#include "../fakes/impresora_falsa.h"
#include "comun/texto.h"
#include "instalacion.h"
#include "lectores.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "zreports/impresora.h"
#include "zreports/obtencion.h"

using namespace tarvesk;
namespace fs = std::filesystem;

namespace {

struct Familiar {
    const char* nombre;
    prueba::ImpresoraFalsa::Variables variables;
    const char* modelo;
    const char* trama;
    const char* operacion_z;
    std::vector<std::string> argumentos_z;
};

}  // namespace

class Extremo : public prueba::Instalacion, public ::testing::WithParamInterface<Familiar> {};

TEST_P(Extremo, LeeExportaYReleeUnRangoDeZetas) {
    const Familiar& f = GetParam();
    prueba::ImpresoraFalsa impresora(f.variables);
    impresora.pon("registro", "EOA7001234");
    impresora.pon("rif", "J-31234567-8");
    impresora.pon("fecha", "240131");
    impresora.pon("hora", "1800");
    e.c_modelo = f.modelo;
    e.c_tipo = "1";
    e.c_puerto = "COM1";
    e.c_num_rif = "312345678";
    e.c_latrama = mayusculas(f.trama);
    fs::copy_file(fs::path(TARVESK_BIN) / "tramas" / ("ztrama" + std::string(f.trama) + ".dbf"),
                  raiz / ("ztrama" + std::string(f.trama) + ".dbf"));

    auto sesion = vincula(e, avisos, TARVESK_BANCO);
    ASSERT_TRUE(sesion->f_abrirpuerto());
    // Seven fiscal days: the invoices each closed, Z 6 without any.
    const long long facturas[] = {10, 25, 40, 99, 105, 105, 130};
    for (int z = 1; z <= 7; ++z) {
        impresora.pon("factura", std::to_string(facturas[z - 1]));
        impresora.pon("dia.exento", std::to_string(z * 1000 + 1));
        impresora.pon("dia.base_a", std::to_string(z * 10000));
        impresora.pon("dia.iva_a", std::to_string(z * 1600));
        std::string buffer;
        ASSERT_TRUE(sesion->llama(f.operacion_z, f.argumentos_z, buffer));
    }

    LecturaImpresora l;
    l.identidad = sesion->f_maquinafiscal(l.zfiscal);
    l.datos = sesion->f_datosfiscales(l.zdatosf);
    l.est_001 = lee_archivo(raiz / "est_001.txt").value_or("");
    ASSERT_TRUE(familia_de(e));
    const DescriptorFamilia& familia = *familia_de(e);
    auto apertura = apertura_obtener_z(l, familia, e.c_num_rif);
    ASSERT_TRUE(apertura.puede_obtener) << apertura.estado;
    EXPECT_EQ(apertura.panel.registro, "EOA7001234");
    EXPECT_EQ(ultima_z_de(apertura.panel.ultima_zeta), 7);

    ObtencionZ o(e, t, avisos, reloj);
    o.abre_destino();
    RangoZ rango{5, 7};
    ASSERT_TRUE(o.obtiene(rango, familia));
    PantallaMuda pantalla;
    MotorImpresion(e, t, *sesion, reloj, pantalla).imprime();
    auto r = o.procesa(rango, familia, apertura.panel.registro);
    ASSERT_TRUE(r.exportado) << (avisos.mensajes.empty() ? "" : avisos.mensajes.back().texto);
    ASSERT_EQ(r.leidos.size(), 4u);  // Z 4 to 7

    bool ok = false;
    auto tabla = prueba::lee_con_python("lee_dbf.py", raiz / "XLS" / (r.base + ".dbf"), ok);
    ASSERT_TRUE(ok) << (tabla.empty() ? "" : tabla.back());
    auto hoja = prueba::lee_con_python("lee_xls.py", raiz / "XLS" / (r.base + ".xls"), ok);
    ASSERT_TRUE(ok) << (hoja.empty() ? "" : hoja.back());
    ASSERT_EQ(tabla.size(), 4u);
    ASSERT_EQ(hoja.size(), 5u);
    struct Fila {
        const char *zeta, *desde, *hasta, *exento, *base_a, *iva_a;
    } esperado[] = {
        {"0005", "00000100", "00000105", "50.01", "500.0", "80.0"},
        {"0006", "", "", "60.01", "600.0", "96.0"},
        {"0007", "00000106", "00000130", "70.01", "700.0", "112.0"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& x = esperado[i];
        std::string dbf = std::string("EOA7001234\t") + x.zeta + "\t2024-01-31\t" + x.desde + "\t" +
                          x.hasta + "\t" + x.exento + "\t0.0\t" + x.base_a + "\t" + x.iva_a +
                          "\t0.0\t0.0\t";
        EXPECT_EQ(tabla[i + 1].substr(0, dbf.size()), dbf);
        std::string xls = std::string("t:EOA7001234\tt:") + x.zeta + "\tf:2024-01-31\t" +
                          (*x.desde ? "t:" : "v:") + x.desde + "\t" + (*x.hasta ? "t:" : "v:") +
                          x.hasta + "\tn:" + x.exento + "\tn:0.0\tn:" + x.base_a + "\t";
        EXPECT_EQ(hoja[i + 2].substr(0, xls.size()), xls);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Familias, Extremo,
    ::testing::Values(
        Familiar{"pnp", prueba::ImpresoraFalsa::pnp, "1", "pnp", "PFrepz", {}},
        Familiar{"factory", prueba::ImpresoraFalsa::factory, "2", "tf", "SendCmd", {"I0Z"}}),
    [](const auto& i) { return std::string(i.param.nombre); });
