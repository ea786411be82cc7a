#include "zreports/reimpresion.h"

#include <gtest/gtest.h>

#include "instalacion.h"
#include "zreports/impresora.h"

using namespace tarvesk;

class Reimpresion : public prueba::Instalacion {
  protected:
    void SetUp() override {
        Instalacion::SetUp();
        ASSERT_TRUE(pon_en_fiscal(t, {"<REPORTE-X>"}));
    }
    PedidoReimpresion mes = por_fecha({2024, 2, 1}, {2024, 2, 29}, TipoReporte::detallado);
};

TEST_F(Reimpresion, DetalladoPideConfirmarElPapel) {
    avisos.respuestas = {false};  // Cancel
    EXPECT_FALSE(pide_reimpresion(mes, familia_pnp, t, avisos, reloj, e.c_aviso));
    ASSERT_EQ(avisos.preguntas.size(), 1u);
    EXPECT_EQ(avisos.preguntas[0].texto, msg_papel);
    EXPECT_EQ(fiscal(), std::vector<std::string>{"<REPORTE-X>"});

    avisos.respuestas = {true};  // OK
    EXPECT_TRUE(pide_reimpresion(mes, familia_pnp, t, avisos, reloj, e.c_aviso));
    EXPECT_EQ(fiscal(),
              std::vector<std::string>{"<ZETA / FECHA><DESDE 010224><HASTA 290224><TIPO D>"});
    EXPECT_EQ(avisos.estados.back(), "Emitiendo Reporte(s) Z...");
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(600));
}

TEST_F(Reimpresion, UnResumenNoPreguntaYUnRangoMaloNoTocaFiscal) {
    EXPECT_TRUE(pide_reimpresion(por_numero(12, 15), familia_factory, t, avisos, reloj, e.c_aviso));
    EXPECT_TRUE(avisos.preguntas.empty());
    EXPECT_EQ(fiscal(),
              std::vector<std::string>{"<ZETA / NUMERO><DESDE 000012><HASTA 000015><TIPO S>"});

    PedidoReimpresion vacia = mes;
    vacia.fecha_desde = {};  // the calendar was left with ESC
    EXPECT_FALSE(pide_reimpresion(vacia, familia_pnp, t, avisos, reloj, e.c_aviso));
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto, "Las fechas no pueden estar vacias.");
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::informacion);
    EXPECT_TRUE(avisos.preguntas.empty());
    EXPECT_EQ(fiscal().size(), 1u);
}

TEST_F(Reimpresion, MenuDeReportesMuestraLaFechaDeLaUltimaZ) {
    LecturaImpresora nada;
    auto m = apertura_reportes(nada, familia_pnp, t, avisos, e.c_aviso);
    EXPECT_EQ(m.fecha_ultima_z, "No Disponible");
    EXPECT_EQ(m.panel.registro, "NO CONECTADO");
    ASSERT_EQ(avisos.mensajes.size(), 2u);
    EXPECT_EQ(avisos.mensajes[0].texto, "Error en el estatus de impresora fiscal");
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::alto);
    EXPECT_FALSE(t.abierta("ximpresora"));

    ASSERT_TRUE(t.abrir("ximpresora"));
    t.actual().primero();
    ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 31}, 18, 5, 9}));
    t.f_cerrar("ximpresora");
    avisos.mensajes.clear();
    LecturaImpresora corta{true, {"a", "b", "REG1"}, true, {"1", "2"}, ""};
    m = apertura_reportes(corta, familia_pnp, t, avisos, e.c_aviso);
    EXPECT_EQ(m.fecha_ultima_z, "31/01/2024 18:05:09");
    EXPECT_EQ(m.panel.registro, "REG1");
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto, "Error en el arreglo de datos fiscales");
}
