#include "config/parametros.h"

#include <gtest/gtest.h>

#include "../zreports/instalacion.h"
#include "config/celda_trama.h"

using namespace tarvesk;
namespace fs = std::filesystem;

TEST(FormatoFecha, SoloLasCuatroFormas) {
    struct Caso {
        const char* entrada;
        const char* guardado;  // nullptr: refused
    } casos[] = {
        {"DDMMAA", "DDMMAA"},  {"ddmmaaaa", "DDMMAAAA"}, {"AAAAMMDD  ", "AAAAMMDD"},
        {" aammdd", "AAMMDD"}, {"MMAA", nullptr},        {"", nullptr},
        {"DDMMAAA", nullptr},  {"DD/MM/AA", nullptr},
    };
    for (const auto& c : casos) {
        auto f = formato_fecha(c.entrada);
        if (c.guardado)
            EXPECT_EQ(f.value_or("(rechazado)"), c.guardado) << c.entrada;
        else
            EXPECT_FALSE(f) << c.entrada;
    }
}

TEST(ArchivoFiscal, ComodinesSoloConColaDeImpresion) {
    EXPECT_EQ(archivo_fiscal("/red/fac*.t?t", false), "/red/fac.tt");
    EXPECT_EQ(archivo_fiscal("/red/fac*.t?t", true), "/red/fac*.t?t");
    EXPECT_EQ(archivo_fiscal_en("/srv/facturas", true), "/srv/facturas/*.txt");
    EXPECT_EQ(archivo_fiscal_en("/srv/facturas/", false), "/srv/facturas/factura.txt");
    EXPECT_EQ(archivo_fiscal_en("", false), "factura.txt");
}

TEST(Listas, ElementoDelCodigoGuardado) {
    EXPECT_EQ(item_de("2", 3), 2);
    EXPECT_EQ(item_de("3", 3), 3);
    for (const char* raro : {"", "0", "4", "x", "12"}) EXPECT_EQ(item_de(raro, 3), 1) << raro;
    EXPECT_EQ(nombre_de_modelo("2 = The Factory"), "The Factory");
    EXPECT_EQ(nombre_de_modelo("3 = Dornix"), "Dornix");
}

TEST(CeldaTrama, RangosDeLasColumnas) {
    EXPECT_TRUE(valor_admitido(ColumnaTrama::inicio, 0));
    EXPECT_TRUE(valor_admitido(ColumnaTrama::vector, 999));
    EXPECT_FALSE(valor_admitido(ColumnaTrama::largo, 0));
    EXPECT_FALSE(valor_admitido(ColumnaTrama::inicio, 1000));
    EXPECT_FALSE(valor_admitido(ColumnaTrama::vector, -1));
    // "largo" is a two-digit field: 100 could never be stored.
    EXPECT_TRUE(valor_admitido(ColumnaTrama::largo, 99));
    EXPECT_FALSE(valor_admitido(ColumnaTrama::largo, 100));
}

TEST(ValoresRevisados, PuertaYAnchosDeTheFactory) {
    struct Caso {
        const char* valor;
        bool puerta, ancho;
    } casos[] = {
        {"", true, false},      {"1", true, true},       {"14", true, true},
        {"15", true, false},    {"0", false, false},     {"9100", true, false},
        {"65535", true, false}, {"65536", false, false}, {"46205ABC", false, false},
        {" 8 ", true, true},    {"-3", false, false},    {"999", true, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(!revisa_puerta(c.valor).has_value(), c.puerta) << c.valor;
        EXPECT_EQ(!revisa_ancho_factory("Longitud del Monto:", c.valor).has_value(), c.ancho)
            << c.valor;
    }
    EXPECT_EQ(revisa_ancho_factory("Longitud de la Cantidad:", "0").value_or(""),
              "Longitud de la Cantidad debe ser un n\xFAmero de 1 a 14.");
}

class Parametrizacion : public prueba::Instalacion {
  protected:
    Parametros p{e, t, avisos};
    void SetUp() override {
        Instalacion::SetUp();
        e.c_modelo = "1";
        e.c_ip = "10.0.0.9";
        e.c_puerta = "9100";
        ASSERT_TRUE(p.abre());
    }
};

TEST_F(Parametrizacion, GuardaCadaCampoYRecargaAlCerrar) {
    EXPECT_TRUE(p.guarda({"xsistema", "tiempo"}, 7.0));
    EXPECT_TRUE(p.guarda({"xsistema", "ffecha"}, "AAMMDD"));
    EXPECT_TRUE(p.guarda({"ximpresora", "modelo"}, "1"));
    EXPECT_TRUE(p.guarda({"ximpresora", "puerto"}, "COM4"));
    EXPECT_TRUE(p.guarda({"ximpresora", "ip"}, "192.168.1.50"));
    EXPECT_TRUE(p.guarda({"ximpresora", "pie1"}, "Gracias por su compra  "));
    EXPECT_EQ(p.numero({"xsistema", "tiempo"}), 7);
    p.cierra();
    EXPECT_EQ(e.c_tiempo, 7);
    EXPECT_EQ(e.c_ffecha, "AAMMDD");
    EXPECT_EQ(e.c_puerto, "COM4");
    EXPECT_EQ(e.c_pie1, "Gracias por su compra");
    EXPECT_FALSE(e.swsalida);  // the family stayed PNP
    // A new network address waits for the next start.
    EXPECT_EQ(e.c_ip, "10.0.0.9");
    EXPECT_EQ(e.c_puerta, "9100");
    EXPECT_TRUE(t.abierta("ximpresora"));
    EXPECT_TRUE(t.abierta("xsistema"));
}

TEST_F(Parametrizacion, OtraFamiliaPideSalir) {
    ASSERT_TRUE(p.guarda({"ximpresora", "modelo"}, "2"));
    p.cierra();
    EXPECT_TRUE(e.swsalida);
    EXPECT_EQ(e.c_modelo, "2");
}

TEST_F(Parametrizacion, EstacionSeAplicaComoAlArrancar) {
    fs::create_directories(raiz / "servidor");
    ASSERT_TRUE(p.guarda({"zestacion", "tipo"}, true));
    ASSERT_TRUE(p.guarda({"zestacion", "carpeta"}, (raiz / "servidor").string()));
    ASSERT_TRUE(p.guarda({"zestacion", "numero"}, 7.0));
    p.cierra();
    EXPECT_TRUE(e.c_estacion);
    EXPECT_EQ(e.c_numesta, 7);
    EXPECT_EQ(e.c_carpeta, (raiz / "servidor").string() + "/");
}

TEST_F(Parametrizacion, CarpetaDeEstacionConElPrograma) {
    fs::create_directories(raiz / "srv");
    EXPECT_FALSE(carpeta_con_programa((raiz / "srv").string(), "tarvesk"));
    std::ofstream(raiz / "srv" / "TARVESK") << "";
    EXPECT_TRUE(carpeta_con_programa((raiz / "srv").string() + "/", "tarvesk"));
    EXPECT_FALSE(carpeta_con_programa("", "tarvesk"));
}
