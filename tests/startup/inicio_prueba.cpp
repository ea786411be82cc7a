#include "startup/inicio.h"

#include <gtest/gtest.h>

#include "../data/apoyo.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

TEST(NumRif, UltimosNueveSinGuiones) {
    struct Caso {
        const char* rif;
        const char* num;
    };
    for (const Caso& k : {Caso{"J-12345678-9", "123456789"},
                          {"J-1234567-8", "J12345678"},
                          {"  V-12345678-0  ", "123456780"},
                          {"G200000001", "200000001"},
                          {"", ""}}) {
        EXPECT_EQ(num_rif(k.rif), k.num) << k.rif;
    }
}

TEST(NombreFamilia, CualquierOtroModeloEsDornix) {
    for (auto [modelo, nombre] :
         std::vector<std::pair<const char*, const char*>>{{"1", "PNP"},
                                                          {"2", "THE FACTORY"},
                                                          {"3", "DORNIX"},
                                                          {" ", "DORNIX"},
                                                          {"", "DORNIX"},
                                                          {"9", "DORNIX"}}) {
        EXPECT_EQ(nombre_familia(modelo), nombre) << '"' << modelo << '"';
    }
}

TEST(Carpetas, DeLaCarpetaDeTrabajo) {
    Estado e;
    carpetas_de(e, "/srv/tienda");
    EXPECT_EQ(e.zubica, "/srv/tienda/");
    EXPECT_EQ(e.c_micarpeta, "/srv/tienda");
    EXPECT_EQ(e.c_carpeta, "/srv/tienda/");
    EXPECT_EQ(e.zudat, "/srv/tienda/datos/");
    EXPECT_EQ(e.zuayu, "/srv/tienda/datos/");
    EXPECT_EQ(e.c_midisco, "");
    EXPECT_EQ(e.c_eldisco, "");
}

// A workstation installation; `pon` changes the first record of one of its tables.
class Arranque : public ::testing::Test {
  protected:
    void SetUp() override { instala(local, e); }
    static void instala(const prueba::Carpeta& c, Estado& en) {
        std::string error;
        ASSERT_TRUE(crea_origen(c / "origen", error)) << error;
        carpetas_de(en, c.ruta());
    }
    void pon(Estado& en, const char* tabla, const dbf::Valores& v) {
        AvisosGrabados a;
        Tablas t{en, a, reloj};
        ASSERT_TRUE(t.abrir(tabla));
        ASSERT_TRUE(t.actual().reemplaza(v)) << t.actual().error();
    }
    prueba::Carpeta local;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
};

TEST_F(Arranque, LeeLaEmpresaLaImpresoraYElSistema) {
    pon(e, "xcontrol",
        {{"nombre", "  Bodega La Esquina  "},
         {"rif", "J-12345678-9"},
         {"contribuye", true},
         {"direccion", "Calle 5  "}});
    pon(e, "ximpresora",
        {{"modelo", "1"},
         {"tipo", "3"},
         {"ip", " 127.0.0.1 "},
         {"puerta", "9100"},
         {"ntrama", " srp 350 "},
         {"pie1", " Gracias "},
         {"bits32", true}});
    Inicio(e, t);
    EXPECT_TRUE(avisos.mensajes.empty());
    EXPECT_EQ(e.zempresa, "Bodega La Esquina");
    EXPECT_EQ(e.mi_empresa, e.zempresa);
    EXPECT_EQ(e.zrif, "J-12345678-9");
    EXPECT_EQ(e.c_num_rif, "123456789");
    EXPECT_EQ(e.zdireccion, "Calle 5");
    EXPECT_TRUE(e.c_contribuye);
    EXPECT_EQ(e.c_modelo, "1");
    EXPECT_EQ(e.c_nomimpre, "PNP");
    EXPECT_EQ(e.c_tipo, "3");
    EXPECT_EQ(e.c_ip, "127.0.0.1");
    EXPECT_EQ(e.c_puerta, "9100");
    EXPECT_EQ(e.c_latrama, "SRP 350");
    EXPECT_EQ(e.c_pie1, "Gracias");
    EXPECT_TRUE(e.c_bits32);
    EXPECT_EQ(e.c_tiempo, 2);
    EXPECT_EQ(e.c_archifis, "factura.txt");
    EXPECT_EQ(e.c_ffecha, "DDMMAAAA");
    EXPECT_EQ(e.c_tf_lm, 10);
    EXPECT_EQ(e.c_iva1, 16);
    EXPECT_EQ(e.jreg_emp, "0001");
    EXPECT_EQ(e.mi_version, "v1.83 - 16.Sep.2023");
    EXPECT_EQ(e.miproyecto, "** TARVESK **\rv1.83 - 16.Sep.2023");
    EXPECT_FALSE(e.c_estacion);
    EXPECT_EQ(e.c_carpeta, "");
    EXPECT_EQ(e.zudat, local.ruta().string() + "/datos/");
    EXPECT_EQ(e.c_numesta, 0);
    EXPECT_EQ(t.alias_actual(), "") << "every table it opened is closed";
}

TEST_F(Arranque, ModeloEnBlancoEsDornix) {
    pon(e, "ximpresora", {{"modelo", ""}});
    Inicio(e, t);
    EXPECT_EQ(e.c_modelo, " ");
    EXPECT_EQ(e.c_nomimpre, "DORNIX");
}

TEST_F(Arranque, ColaimpreCeroSeGuardaComoUno) {
    struct Caso {
        long long guardado, queda;
        bool c_colai;
    };
    for (const Caso& k : {Caso{0, 1, false}, {1, 1, false}, {2, 2, true}}) {
        pon(e, "xsistema", {{"colaimpre", k.guardado}});
        Inicio(e, t);
        EXPECT_EQ(e.c_colai, k.c_colai) << k.guardado;
        ASSERT_TRUE(t.abrir("xsistema"));
        EXPECT_EQ(t.actual().entero("colaimpre"), k.queda) << k.guardado;
        t.cierra_todas();
    }
}

TEST_F(Arranque, UnFiscalQueQuedoSeReemplazaPorUnoVacio) {
    ASSERT_TRUE(t.crea("fiscal", {dbf::campo_c("otra", 5)}));
    ASSERT_TRUE(t.actual().agrega({{"otra", "vieja"}}));
    t.cierra_todas();
    Inicio(e, t);
    ASSERT_TRUE(t.abrir("fiscal"));
    EXPECT_EQ(t.actual().ruta(), local / "fiscal.dbf");
    EXPECT_EQ(t.actual().cuenta(), 0u);
    ASSERT_EQ(t.actual().campos().size(), 1u);
    EXPECT_EQ(t.actual().campos()[0].nombre, "LINEA");
    EXPECT_EQ(t.actual().campos()[0].largo, 200);
}

TEST_F(Arranque, ModoEstacionTomaLasCarpetasYLaEmpresaDeLaPrincipal) {
    prueba::Carpeta principal;
    Estado ep;
    instala(principal, ep);
    pon(ep, "xcontrol", {{"nombre", "PRINCIPAL"}, {"rif", "J-1234567-8"}});
    pon(ep, "ximpresora", {{"modelo", "2"}});
    {
        Tablas tp{ep, avisos, reloj};
        ASSERT_TRUE(tp.abrir("usuario"));  // the main station made its own at its first login
    }
    pon(e, "xcontrol", {{"nombre", "LOCAL"}});
    pon(e, "ximpresora", {{"modelo", "1"}});
    pon(e, "zestacion",
        {{"tipo", true}, {"carpeta", principal.ruta().string() + "/"}, {"nombre", " CAJA 2 "}});
    Inicio(e, t);
    EXPECT_TRUE(avisos.mensajes.empty());
    EXPECT_TRUE(e.c_estacion);
    EXPECT_EQ(e.c_carpeta, principal.ruta().string() + "/");
    EXPECT_EQ(e.zudat, principal.ruta().string() + "/datos/");
    EXPECT_EQ(e.c_numesta, 1) << "1 when empty";
    EXPECT_EQ(e.c_nomesta, "CAJA 2");
    EXPECT_EQ(e.zempresa, "PRINCIPAL");
    EXPECT_EQ(e.c_num_rif, "J12345678");
    EXPECT_EQ(e.c_nomimpre, "PNP") << "printer settings come from this workstation";

    ASSERT_TRUE(t.abrir("usuario"));
    EXPECT_EQ(t.actual().ruta(), principal / "datos/usuario.dbf");
    ASSERT_TRUE(t.abrir("fiscal"));
    EXPECT_EQ(t.actual().ruta(), local / "fiscal.dbf");

    // A station folder typed without its final separator still works.
    pon(e, "zestacion", {{"carpeta", principal.ruta().string()}, {"numero", 4LL}});
    carpetas_de(e, local.ruta());
    la_estacion(e, t);
    EXPECT_EQ(e.zudat, principal.ruta().string() + "/datos/");
    EXPECT_EQ(e.c_numesta, 4);
}

TEST_F(Arranque, SinZestacionQuedanLasCarpetasLocales) {
    fs::remove(local / "origen/zestacion.dbf");
    Inicio(e, t);
    EXPECT_FALSE(e.c_estacion);
    EXPECT_EQ(e.c_carpeta, local.ruta().string() + "/");
    EXPECT_EQ(e.zudat, local.ruta().string() + "/datos/");
    EXPECT_EQ(avisos.mensajes.size(), 2u);
}

TEST_F(Arranque, XcontrolVacioDejaLaEmpresaVacia) {
    pon(e, "xcontrol", {{"nombre", "X"}});
    {
        Tablas u{e, avisos, reloj};
        ASSERT_TRUE(u.abrir("xcontrol"));
        ASSERT_TRUE(u.actual().borra());
    }
    Inicio(e, t);
    EXPECT_EQ(e.zempresa, "");
    EXPECT_EQ(e.c_num_rif, "");
}

}  // namespace
}  // namespace tarvesk
