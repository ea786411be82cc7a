#include "data/tablas.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "apoyo.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::Carpeta;

TEST(Proximo, AvanzaDigitosYLetrasConAcarreo) {
    struct Caso {
        const char* de;
        const char* da;
    };
    for (const Caso& k : {Caso{"0009", "0010"},
                          {"00A9", "00B0"},
                          {"AZ9", "BA0"},
                          {"12-99", "13-00"},
                          {"999", "000"},
                          {"ZZ", "AA"},
                          {"", ""},
                          {"0001", "0002"},
                          {"A", "B"},
                          {"Y", "Z"},
                          {"9 9", "0 0"},
                          {"1a9", "2a0"},
                          {"-", "-"},
                          {"Z9Z", "A0A"}}) {
        EXPECT_EQ(proximo(k.de), k.da) << k.de;
    }
}

// An installation folder with its pristine copies, as `instalar` makes it.
class Instalacion : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(crea_origen(base / "origen", error)) << error;
        situa(e, base.ruta());
    }
    static void situa(Estado& en, const fs::path& carpeta) {
        en.zubica = carpeta.string() + "/";
        en.c_carpeta = en.zubica;
        en.zudat = en.zubica + "datos/";
    }
    std::vector<std::string> textos() const {
        std::vector<std::string> r;
        for (const auto& m : avisos.mensajes) r.push_back(m.texto);
        return r;
    }
    // The two notices; the first also says why the table engine refused the file.
    std::vector<std::string> fallo(const fs::path& ruta, const std::string& motivo = "") const {
        return {"Error abriendo el archivo: \r" + ruta.string() + motivo,
                "Verifique sus Datos. Error abriendo el archivo: \r" + ruta.string()};
    }

    Carpeta base;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
};

TEST_F(Instalacion, PrimeraCorridaCreaCadaTablaDesdeOrigenEnSuCarpeta) {
    for (const auto& s : esquemas()) {
        if (s.transitoria) continue;
        ASSERT_TRUE(t.abrir(s.nombre)) << s.nombre;
        fs::path donde = s.nombre[0] == 'x'   ? base / "sistema"
                         : s.nombre[0] == 'z' ? base.ruta()
                                              : base / "datos";
        EXPECT_EQ(t.actual().ruta(), donde / (s.nombre + ".dbf")) << s.nombre;
        EXPECT_EQ(t.alias_actual(), s.nombre);
        EXPECT_EQ(t.actual().cuenta(), s.registros.size()) << s.nombre;
    }
    EXPECT_TRUE(avisos.mensajes.empty());
    t.cierra_todas();
    ASSERT_TRUE(t.abrir("ztrama"));
    EXPECT_EQ(t.actual().cuenta(), 22u);
    EXPECT_EQ(recorta(t.actual().texto("tipo")), "F");
}

TEST_F(Instalacion, NombresSinImportarMayusculasYCarpetaDeTrabajoPrimero) {
    fs::rename(base / "origen/contador.dbf", base / "origen/CONTADOR.DBF");
    ASSERT_TRUE(t.abrir("Contador"));
    EXPECT_EQ(t.actual().ruta(), base / "datos/contador.dbf");  // copies are made in lower case
    EXPECT_EQ(t.alias_actual(), "contador");
    t.cierra_todas();

    fs::rename(base / "datos/contador.dbf", base / "datos/CONTADOR.dbf");
    ASSERT_TRUE(t.abrir("contador"));
    EXPECT_EQ(t.actual().ruta(), base / "datos/CONTADOR.dbf");
    t.cierra_todas();

    // A table in the working folder wins over the folder rules.
    fs::copy_file(base / "origen/xsistema.dbf", base / "XSistema.DBF");
    ASSERT_TRUE(t.abrir("xsistema"));
    EXPECT_EQ(t.actual().ruta(), base / "XSistema.DBF");
    EXPECT_FALSE(fs::exists(base / "sistema"));
}

// Folder listings are reused between opens: a table another process puts in
// a folder afterwards, under any letter case, is still the one opened (never
// a fresh copy from origen/ beside it).
TEST_F(Instalacion, UnaTablaQueOtroProcesoPoneDespuesSeEncuentra) {
    ASSERT_TRUE(t.abrir("xcontrol"));
    ASSERT_TRUE(t.abrir("contador"));
    t.cierra_todas();
    fs::remove(base / "datos/contador.dbf");
    // Past the moment after which a listing of these folders is kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_TRUE(t.abrir("xcontrol"));
    EXPECT_EQ(t.actual().ruta(), base / "sistema/xcontrol.dbf");
    t.cierra_todas();
    EXPECT_EQ(t.ruta_de("contador"), base / "datos/contador.dbf");  // missing: listed as such
    std::string orden = "cp '" + (base / "origen/xcontrol.dbf").string() + "' '" +
                        (base / "XControl.DBF").string() + "' && cp '" +
                        (base / "origen/contador.dbf").string() + "' '" +
                        (base / "datos/CONTADOR.DBF").string() + "'";
    ASSERT_EQ(std::system(orden.c_str()), 0);
    ASSERT_TRUE(t.abrir("xcontrol"));
    EXPECT_EQ(t.actual().ruta(), base / "XControl.DBF");
    ASSERT_TRUE(t.abrir("contador"));
    EXPECT_EQ(t.actual().ruta(), base / "datos/CONTADOR.DBF");
    EXPECT_FALSE(fs::exists(base / "datos/contador.dbf"));
}

TEST_F(Instalacion, UnNombreConCarpetaSeUsaTalCual) {
    fs::create_directories(base / "otra");
    std::string error;
    ASSERT_TRUE(dbf::Tabla::crea(base / "otra/ayuda.dbf", {dbf::campo_c("texto", 10)}, error));
    ASSERT_TRUE(t.abrir((base / "otra/ayuda").string()));
    EXPECT_EQ(t.alias_actual(), "ayuda");
    EXPECT_EQ(t.actual().ruta(), base / "otra/ayuda.dbf");
    t.f_cerrar("ayuda");
    ASSERT_TRUE(t.abrir("otra\\ayuda.dbf"));  // stored folders may use either separator
    EXPECT_EQ(t.actual().ruta(), base / "otra/ayuda.dbf");
}

TEST_F(Instalacion, ReabrirUnAliasAbiertoNoTocaElDiscoNiMueveElPuntero) {
    ASSERT_TRUE(t.abrir("ztrama"));
    ASSERT_TRUE(t.actual().ve(5));
    ASSERT_TRUE(t.abrir("contador"));
    fs::remove(base / "ztrama.dbf");
    fs::remove_all(base / "origen");
    ASSERT_TRUE(t.abrir("ZTRAMA"));
    EXPECT_EQ(t.alias_actual(), "ztrama");
    EXPECT_EQ(t.actual().recno(), 5u);
    EXPECT_TRUE(avisos.mensajes.empty());
}

TEST_F(Instalacion, SinCopiaOriginalDaLosDosAvisosYLaTablaActualSigue) {
    ASSERT_TRUE(t.abrir("contador"));
    EXPECT_FALSE(t.abrir("inventario"));
    EXPECT_EQ(textos(), fallo(base / "datos/inventario.dbf"));
    for (const auto& m : avisos.mensajes) {
        EXPECT_EQ(m.titulo, "Aviso del Sistema");
        EXPECT_EQ(m.icono, Icono::informacion);
    }
    EXPECT_EQ(t.alias_actual(), "contador");
    EXPECT_FALSE(t.abierta("inventario"));
}

TEST_F(Instalacion, UnaTablaDanadaNoAbre) {
    fs::create_directories(base / "datos");
    prueba::escribe_archivo(base / "datos/contador.dbf", "\x30 no es una tabla");
    EXPECT_FALSE(t.abrir("contador"));
    const fs::path ruta = base / "datos/contador.dbf";
    EXPECT_EQ(textos(), fallo(ruta, "\rEl archivo " + ruta.string() +
                                        " est\xe1 da\xf1"
                                        "ado: la cabecera est\xe1 incompleta (17 bytes)"));
    EXPECT_THROW(t.actual(), std::logic_error);
}

TEST_F(Instalacion, ModoEstacionUsaLasTablasDeLaEstacionPrincipal) {
    Carpeta principal;
    std::string error;
    ASSERT_TRUE(crea_origen(principal / "origen", error));
    e.c_estacion = true;
    e.c_carpeta = principal.ruta().string() + "/";
    e.zudat = e.c_carpeta + "datos/";

    // "x" and data tables are not made on a station: the main station must have them.
    EXPECT_FALSE(t.abrir("xsistema"));
    EXPECT_EQ(textos(), fallo(principal / "sistema/xsistema.dbf"));
    avisos.mensajes.clear();
    EXPECT_FALSE(t.abrir("usuario"));
    EXPECT_EQ(textos(), fallo(principal / "datos/usuario.dbf"));
    EXPECT_FALSE(fs::exists(principal / "datos/usuario.dbf"));

    // "z" tables are copied in place also on a station.
    ASSERT_TRUE(t.abrir("zzeta"));
    EXPECT_EQ(t.actual().ruta(), principal / "zzeta.dbf");

    // Once the main station has them, they are its tables.
    Estado ep;
    situa(ep, principal.ruta());
    Tablas local{ep, avisos, reloj};
    ASSERT_TRUE(local.abrir("xsistema"));
    ASSERT_TRUE(local.abrir("usuario"));
    local.cierra_todas();
    ASSERT_TRUE(t.abrir("xsistema"));
    EXPECT_EQ(t.actual().ruta(), principal / "sistema/xsistema.dbf");
    ASSERT_TRUE(t.abrir("usuario"));
    EXPECT_EQ(t.actual().ruta(), principal / "datos/usuario.dbf");

    // Transient tables stay in the workstation's working folder.
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    EXPECT_EQ(t.actual().ruta(), base / "fiscal.dbf");
    t.duplica("zzeta", "zetas");
    EXPECT_EQ(t.actual().ruta(), base / "zetas.dbf");
}

TEST_F(Instalacion, FCerrarCierraCadaAliasDeLaLista) {
    ASSERT_TRUE(t.abrir("contador"));
    ASSERT_TRUE(t.abrir("ztrama"));
    ASSERT_TRUE(t.abrir("xsistema", "", "", "otro"));
    EXPECT_TRUE(t.f_cerrar(" ztrama ,OTRO, nada,"));
    EXPECT_TRUE(t.abierta("contador"));
    EXPECT_FALSE(t.abierta("ztrama"));
    EXPECT_FALSE(t.abierta("otro"));
    EXPECT_EQ(t.alias_actual(), "");
}

TEST_F(Instalacion, AbreExclusivaSoloConSwexclusivo) {
    ASSERT_TRUE(t.abrir("contador"));
    EXPECT_EQ(t.actual().modo(), dbf::Apertura::compartida);
    Tablas otra{e, avisos, reloj};
    ASSERT_TRUE(otra.abrir("contador"));  // shared with shared
    e.swexclusivo = true;
    ASSERT_TRUE(otra.abrir("ztrama"));
    EXPECT_EQ(otra.actual().modo(), dbf::Apertura::exclusiva);
    EXPECT_FALSE(t.abrir("ztrama"));
    EXPECT_EQ(textos(), fallo(base / "ztrama.dbf", "\r" + t.ultimo_error()));
    EXPECT_NE(t.ultimo_error().find("en uso por otro proceso"), std::string::npos);
    EXPECT_TRUE(t.j_bloqueo("contador")) << "shared openers can still lock";
}

// Another station holds the whole-table lock; `suelta` releases it.
class Bloqueo : public Instalacion {
  protected:
    void SetUp() override {
        Instalacion::SetUp();
        eo = e;
        ASSERT_TRUE(t.abrir("contador"));
        ASSERT_TRUE(t.abrir("ztrama"));
        ASSERT_TRUE(otra.abrir("contador"));
        ASSERT_TRUE(otra.actual().bloquea());
    }
    void suelta() { otra.actual().desbloquea(); }
    Estado eo;
    AvisosGrabados otros_avisos;
    Tablas otra{eo, otros_avisos, reloj};
};

TEST_F(Bloqueo, EsperaHastaQueElOtroSuelta) {
    int esperas = 0;
    reloj.al_esperar = [&](auto) {
        if (++esperas == 30) suelta();
    };
    EXPECT_TRUE(t.j_bloqueo("contador"));
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(300));
    EXPECT_TRUE(avisos.preguntas.empty());
    EXPECT_EQ(t.alias_actual(), "ztrama") << "the current table is restored";
    EXPECT_TRUE(t.tabla("contador")->bloqueada());
}

TEST_F(Bloqueo, PreguntaCadaCienIntentosYNoTermina) {
    avisos.respuestas = {true, false};
    EXPECT_FALSE(t.j_bloqueo("contador"));
    ASSERT_EQ(avisos.preguntas.size(), 2u);
    EXPECT_EQ(avisos.preguntas[0].texto,
              "Tengo problemas para bloquear el registro, continuo los intentos?");
    EXPECT_EQ(avisos.preguntas[0].titulo, "Aviso del Sistema");
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(10 * 200));
    EXPECT_EQ(t.alias_actual(), "ztrama");
}

TEST_F(Bloqueo, TrasElNoCuentaElUltimoIntento) {
    // The other station lets go while the question is on screen.
    struct SueltaAlPreguntar : AvisosGrabados {
        std::function<void()> al_preguntar;
        bool pregunta(const std::string& a, const std::string& b) override {
            al_preguntar();
            return AvisosGrabados::pregunta(a, b);
        }
    } pregunta;
    pregunta.al_preguntar = [&] { suelta(); };
    Tablas con_pregunta{e, pregunta, reloj};
    ASSERT_TRUE(con_pregunta.abrir("contador"));
    EXPECT_TRUE(con_pregunta.j_bloqueo());
    EXPECT_EQ(pregunta.preguntas.size(), 1u);
}

TEST_F(Instalacion, UnaTablaExclusivaCuentaComoBloqueada) {
    e.swexclusivo = true;
    ASSERT_TRUE(t.abrir("contador"));
    EXPECT_TRUE(t.j_bloqueo());
    EXPECT_EQ(reloj.esperado.count(), 0);
    EXPECT_FALSE(t.j_bloqueo("no_abierta"));
}

TEST_F(Instalacion, DuplicaReemplazaLosDestinosVaciosYAbiertos) {
    ASSERT_TRUE(t.abrir("ztrama"));
    t.duplica("ztrama", "ztramaprueba");
    ASSERT_TRUE(t.abierta("ztramaprueba"));
    auto& nueva = *t.tabla("ztramaprueba");
    EXPECT_EQ(nueva.cuenta(), 0u);
    EXPECT_EQ(nueva.modo(), dbf::Apertura::exclusiva) << "exclusive for the duration";
    EXPECT_FALSE(e.swexclusivo) << "restored";
    ASSERT_TRUE(nueva.agrega({{"nombre", "algo"}}));

    t.duplica("zzeta", "zetas, ztramaprueba");
    EXPECT_EQ(t.alias_actual(), "ztramaprueba");
    EXPECT_EQ(t.actual().cuenta(), 0u) << "replaced without asking";
    EXPECT_EQ(t.actual().campos().size(), campos_de("zzeta").size());
    ASSERT_TRUE(t.abierta("zetas"));
    EXPECT_EQ(t.tabla("zetas")->ruta(), base / "zetas.dbf");
}

TEST_F(Instalacion, CreaReemplazaYCopiaGuardaLosRegistrosVisibles) {
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    for (const char* l : {"<CLIENTE X>", "<BORRADA>", "<FIN>"})
        ASSERT_TRUE(t.actual().agrega({{"linea", l}}));
    ASSERT_TRUE(t.actual().ve(2));
    ASSERT_TRUE(t.actual().borra());
    ASSERT_TRUE(t.copia("fiscal", "u_factura"));
    EXPECT_EQ(t.alias_actual(), "fiscal");
    EXPECT_EQ(t.actual().recno(), 2u);
    EXPECT_FALSE(t.abierta("u_factura"));
    ASSERT_TRUE(t.abrir("u_factura"));
    std::vector<std::string> lineas;
    t.actual().recorre(
        [&](dbf::Tabla& r) { return lineas.push_back(recorta(r.texto("linea"))), true; });
    EXPECT_EQ(lineas, (std::vector<std::string>{"<CLIENTE X>", "<FIN>"}));
    EXPECT_EQ(t.actual().ruta(), base / "u_factura.dbf");

    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    EXPECT_EQ(t.actual().cuenta(), 0u);
}

}  // namespace
}  // namespace tarvesk
