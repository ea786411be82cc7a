#include "zreports/lineas.h"

#include <gtest/gtest.h>

#include "printing/documento.h"
#include "printing/traduccion.h"
#include "zreports/impresora.h"

using namespace tarvesk;

namespace {

// The rows the family's translation makes of a request line.
Lote traduce_linea(const std::string& linea, const char* modelo) {
    Estado e;
    e.c_modelo = modelo;
    Corrida c;
    return traduce({linea}, c, e);
}

}  // namespace

TEST(Lineas, DescargaDeMemoriaZ) {
    EXPECT_EQ(linea_memoria_z(6, familia_pnp),
              "<MEMORIA-ZETA / NUMERO><DESDE 0006><HASTA 0006><ARCHIVO-SALIDA z0006.txt>");
    EXPECT_EQ(linea_memoria_z(6, familia_factory),
              "<MEMORIA-ZETA / NUMERO><DESDE 000006><HASTA 000006><ARCHIVO-SALIDA z0006.txt>");
    auto pnp = traduce_linea(linea_memoria_z(6, familia_pnp), "1");
    ASSERT_FALSE(pnp.filas.empty());
    EXPECT_EQ(pnp.filas[0].argumentos, std::vector<std::string>{";|0006|0006|C"});
}

TEST(Lineas, ReimpresionPorFamilia) {
    PedidoReimpresion numero = por_numero(12, 15);
    PedidoReimpresion mes = por_fecha({2024, 2, 1}, {2024, 2, 29}, TipoReporte::detallado);
    struct Caso {
        const PedidoReimpresion& p;
        const DescriptorFamilia& f;
        const char* linea;
    } casos[] = {
        {numero, familia_pnp, "<ZETA / NUMERO><DESDE 0012><HASTA 0015><TIPO M>"},
        {numero, familia_factory, "<ZETA / NUMERO><DESDE 000012><HASTA 000015><TIPO S>"},
        {numero, familia_dornix, "<ZETA / NUMERO><DESDE 000012><HASTA 000015><TIPO M>"},
        {mes, familia_pnp, "<ZETA / FECHA><DESDE 010224><HASTA 290224><TIPO D>"},
        {mes, familia_factory, "<ZETA / FECHA><DESDE 010224><HASTA 290224><TIPO A>"},
        {mes, familia_dornix, "<ZETA / FECHA><DESDE 240201><HASTA 240229><TIPO D>"},
    };
    for (const auto& c : casos) EXPECT_EQ(linea_reimpresion(c.p, c.f), c.linea);

    PedidoReimpresion igual = por_numero(9, 9);
    EXPECT_FALSE(revisa_reimpresion(igual));
    EXPECT_EQ(linea_reimpresion(igual, familia_pnp),
              "<ZETA / NUMERO><DESDE 0009><HASTA 0009><TIPO M>");

    auto tf = traduce_linea(linea_reimpresion(numero, familia_factory), "2");
    ASSERT_EQ(tf.filas.size(), 1u);
    EXPECT_EQ(tf.filas[0].argumentos, std::vector<std::string>{"I3S000012000015"});

    // Dornix: digits, YYMMDD and a letter of the driver's set C D M R.
    auto dn = traduce_linea(linea_reimpresion(mes, familia_dornix), "3");
    ASSERT_EQ(dn.filas.size(), 1u);
    EXPECT_EQ(dn.filas[0].operacion, "PFrepMemNF");
    EXPECT_EQ(dn.filas[0].argumentos, (std::vector<std::string>{"240201", "240229", "D"}));
}

TEST(Lineas, RechazosDeReimpresion) {
    struct Caso {
        PedidoReimpresion p;
        const char* mensaje;
    } casos[] = {
        {por_numero(5, 4), "El valor final no pueder ser menor que el valor inicial."},
        {por_fecha({}, {2024, 1, 1}), "Las fechas no pueden estar vacias."},
        {por_fecha({2024, 1, 2}, {2024, 1, 1}),
         "La fecha inicial no puede ser mayor que la fecha final."},
        // The boxes as typed: an impossible date has its own message.
        {por_fecha_escrita("32/13/2026", "01/01/2026"),
         "La fecha inicial no es una fecha v\xE1lida: 32/13/2026 (escr\xED"
         "bala como DD/MM/AAAA)."},
        {por_fecha_escrita("01/02/2024", "30/02/2024"),
         "La fecha final no es una fecha v\xE1lida: 30/02/2024 (escr\xED"
         "bala como DD/MM/AAAA)."},
        {por_fecha_escrita("1/2/2024", "01/02/2024"),
         "La fecha inicial no es una fecha v\xE1lida: 1/2/2024 (escr\xED"
         "bala como DD/MM/AAAA)."},
        {por_fecha_escrita("  ", "01/02/2024"), "Las fechas no pueden estar vacias."},
        {por_fecha_escrita("29/02/2024", "29/02/2024"), ""},  // a leap day is a date
        {por_fecha_escrita("02/02/2024", " 01/02/2024 "),
         "La fecha inicial no puede ser mayor que la fecha final."},
    };
    for (const auto& c : casos) EXPECT_EQ(revisa_reimpresion(c.p).value_or(""), c.mensaje);
}

TEST(Impresora, PanelPorFamilia) {
    std::vector<std::string> contadores;
    for (int i = 1; i <= 12; ++i) contadores.push_back("c" + std::to_string(i));
    LecturaImpresora l{true, {"f1", "f2", "f3", "f4"}, true, contadores, "J-12345678-9 X"};
    struct Caso {
        const DescriptorFamilia& f;
        const char *registro, *zeta, *factura;
    } casos[] = {
        {familia_pnp, "f3", "c12", "c10"},
        {familia_factory, "f2", "c12", "c3"},
        {familia_dornix, "f4", "c10", "c8"},  // after "OK" and the two status words
    };
    for (const auto& c : casos) {
        auto p = panel_de(l, c.f);
        EXPECT_EQ(p.registro, c.registro);
        EXPECT_EQ(p.ultima_zeta, c.zeta);
        EXPECT_EQ(p.ultima_factura, c.factura);
    }

    auto a = apertura_obtener_z(l, familia_pnp, "123456789");
    EXPECT_EQ(a.estado, "Esperando por instrucciones...");
    EXPECT_TRUE(a.puede_obtener);  // dashes removed from the printer's text
    EXPECT_FALSE(apertura_obtener_z(l, familia_pnp, "987654321").puede_obtener);

    LecturaImpresora corta{true, {"f1", "f2"}, true, {"1", "2"}, "123456789"};
    auto b = apertura_obtener_z(corta, familia_pnp, "123456789");
    EXPECT_EQ(b.panel.registro, "NO CONECTADO");
    EXPECT_EQ(b.panel.ultima_zeta, "No Disponible");
    EXPECT_EQ(b.estado, "Esperando por instrucciones... - Error en datos fiscales");

    LecturaImpresora nada;
    auto c = apertura_obtener_z(nada, familia_pnp, "123456789");
    EXPECT_EQ(c.estado, "Error comunicaci\xf3n equipo Fiscal... - Error estatus");
    EXPECT_FALSE(c.puede_obtener);
}
