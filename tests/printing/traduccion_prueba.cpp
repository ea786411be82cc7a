#include "printing/traduccion.h"

#include <gtest/gtest.h>

namespace tarvesk {
namespace {

using Lineas = std::vector<std::string>;

Estado estado(const char* modelo) {
    Estado e;
    e.c_modelo = modelo;
    e.c_ffecha = "DDMMAA";
    e.c_tf_lm = 10;
    e.c_tf_lc = 8;
    return e;
}

Lote traduce_doc(const Estado& e, const Lineas& crudas, Corrida* fin = nullptr) {
    Corrida c;
    Lote l = traduce(crudas, c, e);
    if (fin) *fin = c;
    return l;
}

Lineas lineas(const Lote& l) {
    Lineas r;
    for (const auto& f : l.filas) r.push_back(f.linea);
    return r;
}

// Document edge cases every family reads the same way, seen through PNP.
TEST(Pnp, LineasDelDocumento) {
    struct Caso {
        const char* nombre;
        Lineas doc;
        Lineas filas;
    } casos[] = {
        {"small letters, comma and both N",
         {"<factura><razon mu\xA5oz, c.a.><rif j-1>",
          "<renglon><descripcion pa\xD1o><cantidad 1,5>"
          "<monto 2,50>",
          "<fin>"},
         {"PFabrefiscal(\"MUNOZ. C.A.\", \"J-1\")",
          "PFrenglon(\"PA\xD1O\", \"1.500\", \"2.50\", \"1\")", "PFtotal()"}},
        {"negative quantity, missing quantity and amount",
         {"<FACTURA><RAZON A><RIF B>", "<RENGLON-EXENTO><DESCRIPCION X><CANTIDAD -2><MONTO 1>",
          "<RENGLON-LUJO><DESCRIPCION Y>", "<FIN>"},
         {"PFabrefiscal(\"A\", \"B\")", "PFrenglon(\"X\", \"2.000\", \"1\", \"0\")",
          "PFrenglon(\"Y\", \"0.000\", \"\", \"3\")", "PFtotal()"}},
        {"items before any header and a closing without one",
         {"<RENGLON-REDUCIDO><DESCRIPCION X><CANTIDAD 1,25><MONTO 3>", "<FIN>"},
         {"PFrenglon(\"X\", \"1.250\", \"3\", \"2\")"}},
        {"remarks",
         {"Nota: <FACTURA>", "\t<FACTURA><RAZON A>", "", "   ",
          "<RENGLON-PERCIBIDO><DESCRIPCION P>"},
         {"PFrenglon(\"P\", \"0.000\", \"\", \"4\")"}},
        {"information lines and both closings on one line",
         {"<FACTURA><RAZON A><RIF B>", "<INFORMACION CAJA 1>", "<DIVISAS 0><FIN>"},
         {"PFabrefiscal(\"A\", \"B\")", "PFTfiscal(\"CAJA 1\")", "PFtotal()"}},
        {"foreign-currency closing sends no total",
         {"<FACTURA><RAZON A><RIF B>", "<DIVISAS 0>"},
         {"PFabrefiscal(\"A\", \"B\")", "PFcomando(\"E|U|0\")"}},
        {"report and closing marker on one line print nothing", {"<REPORTE-Z><FIN>"}, {}},
        {"reports and reprints",
         {"<REPORTE-X>", "<ZETA / NUMERO><DESDE 0001><HASTA 0003><TIPO M>",
          "<ZETA / FECHA><DESDE 010120><HASTA 310120><TIPO D>"},
         {"PFrepx()", "PFRepMemoriaNumero(\"0001\", \"0003\", \"M\")",
          "PFrepMemNF(\"010120\", \"310120\", \"D\")"}},
        {"Z memory download",
         {"<MEMORIA-ZETA / NUMERO><DESDE 0012><HASTA 0012><ARCHIVO-SALIDA z0012.txt>"},
         {"PFcomando(\";|0012|0012|C\")", "guarda ultimo() en \"Z0012.TXT\""}},
    };
    Estado e = estado("1");
    for (const auto& c : casos) EXPECT_EQ(lineas(traduce_doc(e, c.doc)), c.filas) << c.nombre;
}

TEST(Pnp, LineaLargaGuardaSusPrimeros200Caracteres) {
    std::string larga = "<FACTURA><RIF J-1><RAZON " + std::string(250, 'B') + ">";
    auto crudas = lineas_de(larga + "\r\n<FIN>\r\n");
    Lote l = traduce_doc(estado("1"), crudas);
    ASSERT_EQ(l.filas.size(), 2u);
    EXPECT_EQ(l.filas[0].argumentos[0], std::string(200 - 25, 'B'));
}

TEST(Pnp, FechaYHoraDeNotaDeCreditoSegunAjustes) {
    struct Caso {
        const char* formato;
        bool dos_puntos;
        const char *hora, *fecha_esperada, *hora_esperada;
    } casos[] = {
        {"AAAAMMDD", true, "1015", "20200915", "10:15"},
        {"DDMMAAAA", false, "1015", "15092020", "1015"},
        {"DDMMAA", false, "1015", "150920", "1015"},
        {"AAMMDD", true, "1015", "200915", "10:15"},
        {"", false, "1015", "150920", "1015"},  // a layout the form never stores
    };
    for (const auto& c : casos) {
        Estado e = estado("1");
        e.c_ffecha = c.formato;
        e.c_dpuntos = c.dos_puntos;
        Corrida fin;
        Lote l = traduce_doc(e,
                             {std::string("<DEVOLUCION><RAZON ANA><RIF V-9><COMPROBANTE 00012>"
                                          "<MAQUINA Z1B000><FECHA 15/09/2020><HORA ") +
                              c.hora + ">"},
                             &fin);
        ASSERT_EQ(l.filas.size(), 1u);
        EXPECT_EQ(l.filas[0].operacion, "PFDevolucion");
        EXPECT_EQ(l.filas[0].argumentos,
                  (Lineas{"ANA", "V-9", "00012", "Z1B000", c.fecha_esperada, c.hora_esperada}))
            << c.formato;
        EXPECT_EQ(l.filas[0].imprime, "DEVOLUCION\rANA\rV-9");
        EXPECT_TRUE(fin.swdevolucion);
        EXPECT_FALSE(fin.swfactura);
    }
}

TEST(Pnp, PiesVisorYOrigenes) {
    Estado e = estado("1");
    e.c_pie1 = "  Gracias por su compra ";
    e.c_pie3 = "vuelva pronto";
    Corrida fin;
    std::string cab = "<FACTURA><RAZON JOS\xC9><RIF V-1>";
    std::string item = "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.00>";
    Lote l = traduce_doc(e, {cab, item, "<FIN>"}, &fin);
    ASSERT_EQ(l.filas.size(), 5u);
    EXPECT_EQ(l.filas[0].imprime, "FACTURA\rJOSE\rV-1");
    EXPECT_EQ(l.filas[0].recibe, "<FACTURA><RAZON JOSE><RIF V-1>");
    EXPECT_EQ(l.filas[1].imprime, "PAN-2.000-1.00");
    EXPECT_EQ(l.filas[2].linea, "PFTfiscal(\"Gracias por su compra\")");  // footers keep their case
    EXPECT_EQ(l.filas[2].recibe, "Gracias por su compra");
    EXPECT_EQ(l.filas[3].imprime, "vuelva pronto");
    EXPECT_EQ(l.filas[4].imprime, "Totalizando...");
    EXPECT_EQ(l.filas[4].recibe, "<FIN>");
    EXPECT_TRUE(fin.swfactura);
    EXPECT_FALSE(fin.swrepoz);

    Lote z = traduce_doc(e, {"<REPORTE-Z>"}, &fin);
    EXPECT_EQ(lineas(z), Lineas{"PFrepz()"});
    EXPECT_EQ(z.filas[0].imprime, "Imprimiendo Reporte Z");
    EXPECT_TRUE(fin.swrepoz);
}

TEST(Factory, RenglonesDelDocumento) {
    struct Caso {
        const char* nombre;
        Lineas doc;
        Lineas comandos;
    } casos[] = {
        {"invoice item 12.50 x 2",
         {"<FACTURA><RIF J-1><RAZON ACME>", "<RENGLON><DESCRIPCION ARROZ><CANTIDAD 2><MONTO 12.50>",
          "<FIN>"},
         {"iR*J-1", "iS*ACME", "!000000125000002000ARROZ", "3", "101"}},
        {"credit note item",
         {"<DEVOLUCION><RIF J-1><RAZON ACME><COMPROBANTE 77><MAQUINA Z1><FECHA 15/09/2020>"
          "<HORA 1015>",
          "<RENGLON><DESCRIPCION ARROZ><CANTIDAD 2><MONTO 12.50>", "<FIN>"},
         {"iR*J-1", "iS*ACME", "iF*77", "iD*15/09/2020", "iI*Z1", "d1000000125000002000ARROZ", "3",
          "101"}},
        {"prefixes before any header, amount without point, half unit",
         {"<RENGLON-EXENTO><DESCRIPCION A><CANTIDAD 0.5><MONTO 2000>",
          "<RENGLON-PERCIBIDO><DESCRIPCION B><CANTIDAD -1><MONTO 1.5>", "<FIN>"},
         {"d0000020000000000500A", "d4000000001500001000B"}},
        {"invoice prefixes by tax kind",
         {"<FACTURA>", "<RENGLON-EXENTO><DESCRIPCION A>", "<RENGLON-REDUCIDO><DESCRIPCION B>",
          "<RENGLON-LUJO><DESCRIPCION C>", "<RENGLON-PERCIBIDO><DESCRIPCION D>"},
         {"iR*", "iS*", " 000000000000000000A", "\"000000000000000000B", "#000000000000000000C",
          "$000000000000000000D"}},
        {"DIVISAS closing of 150 without bolivars",
         {"<FACTURA><RIF J-1><RAZON A>", "<DIVISAS 150>"},
         {"iR*J-1", "iS*A", "3", "220000000000150", "201000000000000", "199"}},
        {"DIVISAS closing with bolivars",
         {"<FACTURA><RIF J-1><RAZON A>", "<DIVISAS 150><bol\xEDvares 2500,6>"},
         {"iR*J-1", "iS*A", "3", "220000000000150", "201000000002501", "199"}},
        {"both closings close as FIN",
         {"<FACTURA><RIF J-1><RAZON A>", "<DIVISAS 0><FIN>"},
         {"iR*J-1", "iS*A", "3", "101"}},
        {"reports and reprints",
         {"<REPORTE-Z>", "<REPORTE-X>", "<ZETA / NUMERO><DESDE 000001><HASTA 000004><TIPO S>",
          "<ZETA / FECHA><DESDE 010120><HASTA 310120><TIPO A>", "<REPORTE-Z><FIN>"},
         {"I0Z", "I0X", "I3S000001000004", "I2A010120310120"}},
    };
    Estado e = estado("2");
    for (const auto& c : casos) {
        Lineas comandos;
        for (const auto& f : traduce_doc(e, c.doc).filas) {
            EXPECT_EQ(f.operacion, "SendCmd") << c.nombre;
            comandos.push_back(f.argumentos.at(0));
        }
        EXPECT_EQ(comandos, c.comandos) << c.nombre;
    }
}

TEST(Factory, AnchosYNumeracionDeInformacion) {
    Estado e = estado("2");
    e.c_tf_lm = 6;
    e.c_tf_lc = 3;
    e.c_pie1 = "Pie uno";
    e.c_pie2 = "  ";
    e.c_pie3 = "Pie tres";
    Lote l = traduce_doc(e, {"<FACTURA><RIF J-1><RAZON A>", "<INFORMACION UNO>",
                             "<INFORMACION DOS>", "<INFORMACION TRES>",
                             "<RENGLON><DESCRIPCION ARROZ><CANTIDAD 2><MONTO 12.50>", "<FIN>"});
    Lineas comandos;
    for (const auto& f : l.filas) comandos.push_back(f.argumentos.at(0));
    EXPECT_EQ(comandos, (Lineas{"iR*J-1", "iS*A", "i00UNO", "i01DOS", "i02TRES", "!001250000ARROZ",
                                "i03Pie uno", "i04Pie tres", "3", "101"}));
    EXPECT_EQ(l.filas[0].imprime, "FACTURA\rRIF: J-1");
    EXPECT_EQ(l.filas[0].recibe, "J-1");
    EXPECT_EQ(l.filas[1].imprime, "NOMBRE: \rA");
    EXPECT_EQ(l.filas[5].imprime, "ARROZ-2-12.50");
    EXPECT_EQ(l.filas[6].recibe, "Pie uno");
    EXPECT_EQ(l.filas[8].imprime, "Sub-Total");
    EXPECT_EQ(l.filas[9].imprime, "Totalizando...");
}

TEST(Factory, ContadorDeInformacionLlevaAcarreo) {
    Estado e = estado("2");
    Corrida c;
    c.n_info = "09";
    Lote l;
    factory("<INFORMACION X>", c, e, l);
    EXPECT_EQ(c.n_info, "10");
    c.n_info = "99";
    factory("<INFORMACION Y>", c, e, l);
    EXPECT_EQ(c.n_info, "00");
    EXPECT_EQ(l.filas[0].argumentos[0], "i09X");
    EXPECT_EQ(l.filas[1].argumentos[0], "i99Y");
}

TEST(Factory, DescargaDeMemoriaZ) {
    Lote l = traduce_doc(estado("2"), {"<MEMORIA-ZETA / NUMERO><DESDE 000012><HASTA 000012>"
                                       "<ARCHIVO-SALIDA z0012.txt>"});
    ASSERT_EQ(l.filas.size(), 3u);
    EXPECT_EQ(l.filas[0].paso, Paso::preparar);
    EXPECT_EQ(l.filas[0].imprime, "Generando Nueva Cadena...");
    EXPECT_EQ(l.filas[1].operacion, "UploadReportDin");
    EXPECT_EQ(l.filas[1].argumentos, Lineas{"U3A000012000012"});
    EXPECT_EQ(l.filas[1].imprime, "Obteniendo Memoria Z 000012");
    EXPECT_EQ(l.filas[2].paso, Paso::guardar_buffer);
    EXPECT_EQ(l.filas[2].archivo, "Z0012.TXT");
    EXPECT_EQ(l.filas[2].imprime, "Grabando Memoria Z");
}

TEST(Dornix, RenglonesDelDocumento) {
    struct Caso {
        const char* nombre;
        Lineas doc;
        Lineas filas;
    } casos[] = {
        {"credit note of 15/09/2020 10:15",
         {"<DEVOLUCION><RAZON ANA><RIF V-9><COMPROBANTE 12><MAQUINA Z1><FECHA 15/09/2020>"
          "<HORA 10:15>",
          "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.00>", "<FIN>"},
         {"PFDevolucion(\"ANA\", \"V-9\", \"12\", \"Z1\", \"200915\", \"1015\")",
          "PFrenglon(\"PAN\", \"2.000\", \"1.00\", \"1\")", "PFTfiscal(\"Gracias\")", "PFtotal()"}},
        {"special taxpayer's invoice prints no footers",
         {"<FACTURA><RAZON A><RIF B>", "<RENGLON-EXENTO><DESCRIPCION X><CANTIDAD 1><MONTO 5>",
          "<DIVISAS 150>"},
         {"PFabrefiscal(\"A\", \"B\")", "PFrenglon(\"X\", \"1.000\", \"5.00\", \"0\")",
          "PFpagoImpuesto(\"150\")", "PFtotal()"}},
        {"both closings close as DIVISAS",
         {"<FACTURA><RAZON A><RIF B>", "<DIVISAS 0><FIN>"},
         {"PFabrefiscal(\"A\", \"B\")", "PFpagoImpuesto(\"0\")", "PFtotal()"}},
        {"Z memory download produces nothing",
         {"<MEMORIA-ZETA / NUMERO><DESDE 000012><HASTA 000012><ARCHIVO-SALIDA Z0012.TXT>"},
         {}},
        {"reports and reprints",
         {"<REPORTE-Z>", "<REPORTE-X>", "<ZETA / FECHA><DESDE 010120><HASTA 310120><TIPO A>"},
         {"PFrepz()", "PFrepx()", "PFrepMemNF(\"010120\", \"310120\", \"A\")"}},
    };
    Estado e = estado("3");
    e.c_pie2 = "Gracias";
    for (const auto& c : casos) EXPECT_EQ(lineas(traduce_doc(e, c.doc)), c.filas) << c.nombre;
}

TEST(Traduce, FamiliaDesconocidaNoDaNada) {
    EXPECT_TRUE(traduce_doc(estado("9"), {"<FACTURA>", "<FIN>"}).filas.empty());
}

// A value travels to the operation byte for byte: nothing is quoted,
// escaped or evaluated on the way.
TEST(Traduce, ValoresConCualquierCaracterViajanIntactos) {
    std::string raro = "A\"B'C(D)E\\F\x80\xFE\xD1 %s $(x) `y`";
    std::string esperado = normaliza(raro);
    for (const char* modelo : {"1", "3"}) {
        Lote l = traduce_doc(estado(modelo), {"<FACTURA><RAZON " + raro + "><RIF 1>"});
        ASSERT_EQ(l.filas.size(), 1u);
        EXPECT_EQ(l.filas[0].argumentos[0], esperado);
    }
    Lote f = traduce_doc(estado("2"), {"<FACTURA><RAZON " + raro + "><RIF 1>"});
    EXPECT_EQ(f.filas.at(1).argumentos[0], "iS*" + esperado);
}

TEST(Traduce, ArchivoDeMemoriaZDebeSerUnNombreSimple) {
    struct Caso {
        const char* nombre;
        bool valido;
    } casos[] = {{"Z0012.TXT", true},
                 {"Z0012", true},
                 {"", false},
                 {"../Z0012.TXT", false},
                 {"..", false},
                 {"/tmp/Z.TXT", false},
                 {"DATOS/Z.TXT", false},
                 {"DATOS\\Z.TXT", false},
                 {"C:Z.TXT", false},
                 {".", false},
                 // the installation's own files
                 {"TARVESK.INI", false},
                 {"FISCAL.DBF", false},
                 {"SALIDA.FPT", false},
                 {"EST_001.TXT", false},
                 {"est_002.txt", false},
                 {"fiscal.Dbf", false},
                 {"pnpdll.so", false},
                 {"z0012.txt", true},
                 {".A.TXT.TARVESK", false},
                 {"Z0012..TXT", false},
                 {"Z.0012.Tarvesk", false},
                 {"Z0012.RESPUESTA", true},
                 {".OCULTO", false}};
    for (const auto& c : casos) {
        EXPECT_EQ(nombre_simple(c.nombre), c.valido) << c.nombre;
        std::string linea =
            std::string("<MEMORIA-ZETA / NUMERO><DESDE 0012><HASTA 0012><ARCHIVO-SALIDA ") +
            c.nombre + ">";
        for (const char* modelo : {"1", "2"}) {
            Lote l = traduce_doc(estado(modelo), {linea});
            EXPECT_EQ(l.filas.empty(), !c.valido) << c.nombre;
            EXPECT_EQ(l.notas.size(), c.valido ? 0u : 1u) << c.nombre;
        }
    }
}

}  // namespace
}  // namespace tarvesk
