#include "printing/documento.h"

#include <gtest/gtest.h>

namespace tarvesk {
namespace {

TEST(FSaca, PrimeraAparicionHastaElTerminadorOElFinal) {
    struct Caso {
        const char *etiqueta, *texto, *esperado;
    } casos[] = {
        {"<RIF ", "<FACTURA><RIF J-123><RAZON ACME>", "J-123"},
        {"<RIF ", "<RIF V-1><RIF V-2>", "V-1"},          // first occurrence counts
        {"<RAZON ", "<FACTURA><RIF J-1>", ""},           // absent field
        {"<RAZON ", "<RAZON SIN CIERRE", "SIN CIERRE"},  // value runs to the end
        {"<RAZON ", "<RAZON >", ""},
        {"<MONTO ", "<RENGLON><MONTO 12.50><CANTIDAD 2>", "12.50"},
    };
    for (const auto& c : casos) EXPECT_EQ(f_saca(c.etiqueta, c.texto, '>'), c.esperado) << c.texto;
    EXPECT_EQ(f_saca("[A]", "x[A]uno|dos", '|'), "uno");
}

TEST(Normaliza, RecortaMayusculasSeisBytesYComas) {
    struct Caso {
        std::string cruda, esperada;
    } casos[] = {
        {"   <factura><razon pepe>  ", "<FACTURA><RAZON PEPE>"},
        {"<RAZON MU\xA5OZ>", "<RAZON MUNOZ>"},     // DOS N with tilde
        {"<RAZON MU\xD1OZ>", "<RAZON MU\xD1OZ>"},  // Windows N with tilde kept
        {"<RAZON mu\xF1oz>", "<RAZON MU\xD1OZ>"},  // small one becomes the capital
        {"<DESCRIPCION caf\xE9 \xC1\xC9\xCD\xD3\xDA \xDC>", "<DESCRIPCION CAFE AEIOU \xDC>"},
        {"<CANTIDAD 1,5><DESCRIPCION A, B>", "<CANTIDAD 1.5><DESCRIPCION A. B>"},
        {"\t<FACTURA>", "\t<FACTURA>"},  // a tab is not a blank
    };
    for (const auto& c : casos) EXPECT_EQ(normaliza(c.cruda), c.esperada) << c.cruda;
}

TEST(Reconoce, ClasesEnSuOrden) {
    struct Caso {
        const char* linea;
        Clase clase;
    } casos[] = {
        {"<FACTURA><RIF J-1><RAZON X>", Clase::factura},
        {"<DEVOLUCION><RAZON X>", Clase::devolucion},
        {"<RENGLON><DESCRIPCION A>", Clase::renglon},
        {"<RENGLON-EXENTO><DESCRIPCION A>", Clase::renglon},
        {"<INFORMACION CAJA 1>", Clase::informacion},
        {"<FIN>", Clase::cierre},
        {"<DIVISAS 0>", Clase::cierre},
        {"<REPORTE-Z><FIN>", Clase::cierre},  // the closing is tested before the reports
        {"<REPORTE-Z>", Clase::reporte_z},
        {"<REPORTE-X>", Clase::reporte_x},
        {"<ZETA / NUMERO><DESDE 000001><HASTA 000002><TIPO S>", Clase::reimpresion_z},
        {"<ZETA / FECHA><DESDE 010120><HASTA 020120><TIPO S>", Clase::reimpresion_z},
        {"<MEMORIA-ZETA / NUMERO><DESDE 0012><HASTA 0012>", Clase::memoria_z},
        {"<FACTURA><FIN>", Clase::factura},
        {"<RAZON A<FIN>", Clase::cierre},  // a mark inside another tag's text counts too
        {"<<FACTURA>", Clase::factura},
        {"<MEMORIA-<ZETA / FECHA>", Clase::reimpresion_z},
        {"<RAZON A <", Clase::nada},
        {"<OTRA COSA>", Clase::nada},
        {"NOTA <FACTURA>", Clase::nada},  // remarks start with anything but "<"
        {"\t<FACTURA>", Clase::nada},
        {"", Clase::nada},
    };
    for (const auto& c : casos) EXPECT_EQ(reconoce(c.linea), c.clase) << c.linea;
}

TEST(Reconoce, ClaseDeImpuestoYEleccionDelCierre) {
    EXPECT_EQ(impuesto_de("<RENGLON>"), Impuesto::ordinario);
    EXPECT_EQ(impuesto_de("<RENGLON-REDUCIDO>"), Impuesto::reducido);
    EXPECT_EQ(impuesto_de("<RENGLON-LUJO>"), Impuesto::lujo);
    EXPECT_EQ(impuesto_de("<RENGLON-PERCIBIDO>"), Impuesto::percibido);
    EXPECT_EQ(impuesto_de("<RENGLON-LUJO><RENGLON-EXENTO>"), Impuesto::exento);  // exempt first
    EXPECT_EQ(impuesto_de("<RENGLON-OTRO>"), Impuesto::ordinario);

    EXPECT_EQ(cierre_de("<DIVISAS 0><FIN>", false), Cierre::fin);
    EXPECT_EQ(cierre_de("<DIVISAS 0><FIN>", true), Cierre::divisas);
    EXPECT_EQ(cierre_de("<DIVISAS 0>", false), Cierre::divisas);
    EXPECT_EQ(cierre_de("<FIN>", true), Cierre::fin);
}

TEST(LineasDe, ParteYCortaA200) {
    std::string larga(250, 'A');
    larga.replace(190, 7, "<RIF J-");
    auto l = lineas_de("<FACTURA>\r\n" + larga + "\r\nsolo LF\nsolo CR\rfinal");
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "<FACTURA>");
    EXPECT_EQ(l[1].size(), ancho_linea);
    EXPECT_EQ(f_saca("<RIF ", l[1]), "J-AAA");  // the cut-off field takes the rest
    EXPECT_EQ(l[2], "solo LF");
    EXPECT_EQ(l[3], "solo CR");
    EXPECT_EQ(l[4], "final");
    EXPECT_EQ(lineas_de("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(lineas_de("").empty());
}

TEST(Completo, MarcaPorContribuyenteSinImportarMayusculas) {
    EXPECT_TRUE(completo("<factura>\r\n<fin>\r\n", false));
    EXPECT_FALSE(completo("<FACTURA>\r\n<FIN>\r\n", true));
    EXPECT_TRUE(completo("<FACTURA>\r\n<divisas 10>\r\n", true));
    EXPECT_FALSE(completo("<FACTURA>\r\n<DIVISAS 10>\r\n", false));
}

TEST(Valor, LeeElNumeroInicial) {
    struct Caso {
        const char* texto;
        double v;
    } casos[] = {{"1.5", 1.5},  {"-2", -2}, {"  3", 3}, {"", 0},        {"ABC", 0},
                 {"2.5X", 2.5}, {"+4", 4},  {"-", 0},   {"1.2.3", 1.2}, {".5", 0.5}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(valor(c.texto), c.v) << c.texto;
}

}  // namespace
}  // namespace tarvesk
