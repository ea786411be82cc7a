#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>

#include "../data/apoyo.h"
#include "comun/ajustes.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "startup/acceso.h"
#include "startup/clave.h"
#include "startup/inicio.h"
#include "startup/usuarios.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

TEST(Clave, HashAutodescriptivoEnMayusculasSinBlancos) {
    std::string h = hash_clave("  abc9 ");
    ASSERT_TRUE(es_hash(h)) << h;
    EXPECT_LE(static_cast<int>(h.size()), ancho_hash());
    EXPECT_TRUE(clave_coincide(h, "ABC9"));
    EXPECT_TRUE(clave_coincide(h, "abc9"));
    EXPECT_FALSE(clave_coincide(h, "ABC"));
    EXPECT_NE(hash_clave("ABC9"), h);  // salted
    // A plain password left by an earlier installation.
    EXPECT_FALSE(es_hash("SECRETO   "));
    EXPECT_TRUE(clave_coincide("SECRETO   ", " secreto"));
    EXPECT_FALSE(clave_coincide("SECRETO", "SECRET"));
    EXPECT_FALSE(clave_coincide("", ""));
}

TEST(Ajustes, LeeYCambiaUnaClaveSinTocarLasDemas) {
    prueba::Carpeta c;
    fs::path f = c / "tarvesk.ini";
    prueba::escribe_archivo(f, "# instalaci\xF3n\r\nClave_Inicial = 4321\r\ntelefono=0212\r\n");
    auto a = lee_ajustes(f);
    EXPECT_EQ(ajuste(a, "clave_inicial"), "4321");
    EXPECT_EQ(ajuste(a, "falta", "x"), "x");
    ASSERT_TRUE(escribe_ajuste(f, "automatico", "si"));
    ASSERT_TRUE(escribe_ajuste(f, "telefono", "0414"));
    a = lee_ajustes(f);
    EXPECT_TRUE(ajuste_si(a, "automatico"));
    EXPECT_EQ(ajuste(a, "telefono"), "0414");
    EXPECT_EQ(ajuste(a, "clave_inicial"), "4321");
    EXPECT_NE(prueba::lee_archivo(f).find("# instalaci\xF3n"), std::string::npos);
    EXPECT_TRUE(lee_ajustes(c / "no-hay.ini").empty());
}

// Each installation draws its own initial password into its settings file,
// readable only by its owner, and a second run keeps it.
TEST(Ajustes, CadaInstalacionTieneSuPropiaClaveInicial) {
    prueba::Carpeta c;
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli instalar ";
    ASSERT_EQ(std::system((cli + (c / "a").string() + " >/dev/null").c_str()), 0);
    ASSERT_EQ(std::system((cli + (c / "b").string() + " >/dev/null").c_str()), 0);
    std::string a = ajuste(lee_ajustes(c / "a" / "tarvesk.ini"), "clave_inicial");
    std::string b = ajuste(lee_ajustes(c / "b" / "tarvesk.ini"), "clave_inicial");
    ASSERT_EQ(a.size(), 6u);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), ::isdigit)) << a;
    EXPECT_NE(a, b);  // one chance in a million of a false alarm
    EXPECT_EQ(fs::status(c / "a" / "tarvesk.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(std::system((cli + (c / "a").string() + " >/dev/null").c_str()), 0);
    EXPECT_EQ(ajuste(lee_ajustes(c / "a" / "tarvesk.ini"), "clave_inicial"), a);
}

// A fresh installation: the pristine copies in origen/, usuario made from them.
class Login : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(crea_origen(c / "origen", error)) << error;
        carpetas_de(e, c.ruta());
    }
    Acceso acceso(bool automatico = false) {
        return Acceso(e, t, avisos, AjustesAcceso{"1234", automatico});
    }
    fs::path ruta_usuario() { return t.ruta_de("usuario"); }
    // Users as an earlier installation left them: `ancho` wide clave, plain passwords.
    void usuarios_viejos(int ancho, const std::vector<std::pair<std::string, std::string>>& u) {
        fs::create_directories(ruta_usuario().parent_path());
        std::string error;
        ASSERT_TRUE(dbf::Tabla::crea(ruta_usuario(),
                                     {dbf::campo_c("nombre", 30), dbf::campo_c("clave", ancho),
                                      dbf::campo_c("negadas", 100), dbf::campo_l("limitado")},
                                     error))
            << error;
        auto tb = dbf::Tabla::abre(ruta_usuario(), dbf::Apertura::exclusiva, error);
        ASSERT_TRUE(tb) << error;
        for (auto& [n, k] : u) ASSERT_TRUE(tb->agrega({{"nombre", n}, {"clave", k}}));
    }
    std::vector<std::string> claves() {
        std::vector<std::string> v;
        EXPECT_TRUE(t.abrir("usuario"));
        t.actual().recorre([&](dbf::Tabla& r) {
            v.push_back(r.texto("clave"));
            return true;
        });
        t.f_cerrar("usuario");
        return v;
    }
    prueba::Carpeta c;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
};

TEST_F(Login, InstalacionNuevaCreaElUsuarioInicialYAceptaSuClaveEnMinusculas) {
    auto a = acceso();
    EXPECT_EQ(a.abre(), std::vector<std::string>{usuario_inicial});
    EXPECT_EQ(a.confirma("usuario inicial", " 1234 "), Confirmacion::valida);
    EXPECT_EQ(e.c_usuario, usuario_inicial);
    a.termina(true);
    EXPECT_EQ(e.la_etapa, 4);
    EXPECT_FALSE(e.swsalida);
    EXPECT_TRUE(es_hash(claves().at(0)));
    EXPECT_EQ(prueba::lee_archivo(ruta_usuario()).find("1234"), std::string::npos);
}

TEST_F(Login, NombresEnOrdenYTresClavesMalasTerminan) {
    usuarios_viejos(128, {{"MARIA", "UNO"}, {"ANA", "DOS"}, {"LUIS", "TRES"}});
    auto a = acceso();
    EXPECT_EQ(a.abre(), (std::vector<std::string>{"ANA", "LUIS", "MARIA"}));
    EXPECT_EQ(a.confirma("ANA", ""), Confirmacion::en_blanco);
    EXPECT_EQ(a.confirma("ANA", "UNO"), Confirmacion::invalida);
    EXPECT_EQ(a.confirma("ANA", "X"), Confirmacion::invalida);
    EXPECT_EQ(a.confirma("MARIA", "DOS"), Confirmacion::agotada);
    std::vector<std::string> textos;
    for (auto& m : avisos.mensajes) textos.push_back(m.texto);
    EXPECT_EQ(textos, (std::vector<std::string>{
                          "LA CLAVE NO PUEDE ESTAR EN BLANCO", "CLAVE INVALIDA, Intento 1 de 3",
                          "CLAVE INVALIDA, Intento 2 de 3", "CLAVE INVALIDA, Intento 3 de 3"}));
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::alto);
    EXPECT_EQ(avisos.mensajes[1].icono, Icono::advertencia);
    EXPECT_EQ(avisos.mensajes[1].titulo, "Aviso del Sistema");
    a.termina(false);
    EXPECT_EQ(e.la_etapa, 5);
    EXPECT_TRUE(e.swsalida);
    EXPECT_EQ(e.c_usuario, "");
}

TEST_F(Login, ClavesViejas_EntranYQuedanCifradasEnElArchivo) {
    usuarios_viejos(128, {{"ANA", "rosa "}, {"LUIS", "PERRO"}});
    auto a = acceso();
    a.abre();
    EXPECT_EQ(a.confirma("luis", "perro"), Confirmacion::valida);
    for (const auto& k : claves()) EXPECT_TRUE(es_hash(k)) << k;
    std::string bytes = prueba::lee_archivo(ruta_usuario());
    EXPECT_EQ(bytes.find("PERRO"), std::string::npos);
    EXPECT_EQ(bytes.find("rosa"), std::string::npos);
    // The hashes match what the plain passwords were.
    EXPECT_EQ(a.confirma("LUIS", "PERRO"), Confirmacion::valida);
    EXPECT_EQ(a.confirma("ANA", "ROSA"), Confirmacion::valida);
}

TEST_F(Login, CampoClaveAngostoSeEnsanchaSinPerderUsuarios) {
    usuarios_viejos(10, {{"ANA", "ROSA"}, {"LUIS", "PERRO"}, {"JOSE", "GATO"}});
    {
        std::string error;
        auto tb = dbf::Tabla::abre(ruta_usuario(), dbf::Apertura::exclusiva, error);
        ASSERT_TRUE(tb && tb->ve(3) && tb->borra());  // a deleted user stays deleted
    }
    auto a = acceso();
    EXPECT_EQ(a.abre(), (std::vector<std::string>{"ANA", "LUIS"}));
    std::string error;
    auto tb = dbf::Tabla::abre(ruta_usuario(), dbf::Apertura::compartida, error);
    ASSERT_TRUE(tb);
    EXPECT_EQ(tb->campos()[tb->indice("clave")].largo, ancho_hash());
    tb.reset();
    EXPECT_EQ(a.confirma("ANA", "rosa"), Confirmacion::valida);
    for (const auto& k : claves()) EXPECT_TRUE(es_hash(k)) << k;
    EXPECT_FALSE(fs::exists(ruta_usuario().parent_path() / "usuario_angosto.dbf"));
    EXPECT_FALSE(fs::exists(ruta_usuario().parent_path() / "usuario_ancho.dbf"));
}

TEST_F(Login, CampoAngostoQueNoSePuedeEnsancharDejaLaClaveSinCortar) {
    usuarios_viejos(10, {{"ANA", "ROSA"}});
    std::string error;
    auto ocupada = dbf::Tabla::abre(ruta_usuario(), dbf::Apertura::compartida, error);
    ASSERT_TRUE(ocupada);  // another station has it open
    auto a = acceso();
    a.abre();
    EXPECT_EQ(a.confirma("ANA", "ROSA"), Confirmacion::valida);
    EXPECT_EQ(recorta(claves()[0]), "ROSA");
    EXPECT_EQ(a.confirma("ANA", "ROSA"), Confirmacion::valida);
}

TEST_F(Login, AutomaticoConTablaVaciaEntraComoUsuarioInicial) {
    auto a = acceso(true);
    a.abre();
    EXPECT_TRUE(a.automatico());
    EXPECT_EQ(e.c_usuario, usuario_inicial);
    Estado otro;
    carpetas_de(otro, c.ruta());
    Tablas t2{otro, avisos, reloj};
    Acceso sin(otro, t2, avisos, AjustesAcceso{"1234", false});
    sin.abre();
    EXPECT_FALSE(sin.automatico());
}

TEST_F(Login, ElTiempoSeAcabaALos50Segundos) {
    auto a = acceso();
    a.abre();
    for (int i = 1; i < 500; ++i) ASSERT_FALSE(a.tic()) << i;
    EXPECT_NEAR(a.lapso(), 99.8, 1e-9);
    EXPECT_TRUE(a.tic());
    EXPECT_DOUBLE_EQ(a.lapso(), 100);
}

TEST_F(Login, SinTablaDeUsuariosPideReinstalar) {
    auto a = acceso();
    a.abre();
    fs::remove(ruta_usuario());
    fs::remove(c / "origen/usuario.dbf");
    EXPECT_EQ(a.confirma(usuario_inicial, "1234"), Confirmacion::reinstale);
}

TEST_F(Login, BorrarTodosLosUsuariosRecreaElInicial) {
    usuarios_viejos(128, {{"ANA", "ROSA"}});
    Usuarios u(t);
    ASSERT_TRUE(u.abre());
    u.nuevo();
    EXPECT_EQ(u.grabar("LUIS", "  "), campo_en_blanco);
    EXPECT_TRUE(u.editando());
    EXPECT_EQ(u.grabar("LUIS", "perro"), "");
    EXPECT_EQ(u.cuantos(), 2u);
    EXPECT_EQ(u.nombre(), "LUIS");
    u.inicio();
    u.editar();
    u.anular();
    EXPECT_EQ(u.nombre(), "ANA");
    EXPECT_TRUE(u.borrar());
    EXPECT_EQ(u.nombre(), "LUIS");
    EXPECT_TRUE(u.borrar());
    EXPECT_EQ(u.cuantos(), 0u);
    EXPECT_FALSE(u.borrar());
    u.cierra();
    auto a = acceso();
    EXPECT_EQ(a.abre(), std::vector<std::string>{usuario_inicial});
    EXPECT_EQ(a.confirma(usuario_inicial, "1234"), Confirmacion::valida);
}

TEST_F(Login, UsuariosGuardaLaClaveCifradaYNuncaLaDevuelve) {
    usuarios_viejos(128, {{"ANA", "ROSA"}, {"LUIS", "PERRO"}});
    Usuarios u(t);
    ASSERT_TRUE(u.abre());
    u.final();
    EXPECT_EQ(u.nombre(), "LUIS");
    EXPECT_TRUE(u.borrar());  // the last one: stands on the previous
    EXPECT_EQ(u.nombre(), "ANA");
    u.editar();
    EXPECT_EQ(u.grabar("ANA MARIA", "nueva"), "");
    u.cierra();
    auto k = claves();
    ASSERT_EQ(k.size(), 1u);
    EXPECT_TRUE(es_hash(k[0]));
    EXPECT_TRUE(clave_coincide(k[0], "NUEVA"));
    auto a = acceso();
    a.abre();
    EXPECT_EQ(a.confirma("ana maria", "nueva"), Confirmacion::valida);
}

}  // namespace
}  // namespace tarvesk
