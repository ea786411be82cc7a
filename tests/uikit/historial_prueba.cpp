#include "uikit/historial_tabla.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "comun/avisos_grabados.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

class HistorialEnTabla : public ::testing::Test {
  protected:
    void SetUp() override {
        carpeta = fs::temp_directory_path() /
                  ("uikit_hist_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        estado.zubica = carpeta.string() + "/";
        estado.zudat = carpeta.string() + "/datos/";
    }
    void TearDown() override { fs::remove_all(carpeta); }

    fs::path carpeta;
    Estado estado;
    AvisosGrabados avisos;
    RelojFalso reloj;
};

TEST_F(HistorialEnTabla, CreaLaTablaYGuardaEnOrden) {
    Tablas tablas(estado, avisos, reloj);
    HistorialTabla h(tablas);
    EXPECT_TRUE(h.lista().empty());  // created empty on first use, no error shown
    EXPECT_TRUE(avisos.mensajes.empty());
    ASSERT_TRUE(fs::exists(carpeta / "datos" / "calculadora.dbf"));

    Calculadora c(&h);
    c.agrega("12+3");
    ASSERT_TRUE(c.igual());
    c.agrega("*2");
    ASSERT_TRUE(c.igual());
    EXPECT_EQ(h.lista(), (std::vector<std::string>{"12+3", "           15.00*2"}));

    // Read back by the table engine itself: one record each, in field calculo.
    std::string error;
    auto t =
        dbf::Tabla::abre(carpeta / "datos" / "calculadora.dbf", dbf::Apertura::compartida, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->cuenta(), 2u);
    ASSERT_EQ(t->campos().size(), 1u);
    EXPECT_EQ(t->campos()[0].largo, 200);
}

TEST_F(HistorialEnTabla, BorrarDejaLaTablaVaciaYCompacta) {
    Tablas tablas(estado, avisos, reloj);
    HistorialTabla h(tablas);
    for (const char* c : {"1+1", "2+2", "3+3"}) h.anade(c);
    h.borra_todo();
    EXPECT_TRUE(h.lista().empty());
    std::string error;
    auto t =
        dbf::Tabla::abre(carpeta / "datos" / "calculadora.dbf", dbf::Apertura::compartida, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->cuenta(), 0u);  // no deleted records left behind
    h.anade("4+4");
    EXPECT_EQ(h.lista(), std::vector<std::string>{"4+4"});
}

TEST_F(HistorialEnTabla, LaTablaActualDelFormularioSigueSiendoLaActual) {
    Tablas tablas(estado, avisos, reloj);
    ASSERT_TRUE(tablas.crea("fiscal", {dbf::campo_c("linea", 200)}));
    HistorialTabla h(tablas);
    h.anade("2+2");
    h.lista();
    h.borra_todo();
    EXPECT_EQ(tablas.alias_actual(), "fiscal");
    EXPECT_NO_THROW(tablas.actual().texto("linea"));
    EXPECT_FALSE(tablas.abierta("his_calculadora"));
}

TEST_F(HistorialEnTabla, ExclusivaComoEnLaVentanaPrincipal) {
    estado.swexclusivo = true;
    Tablas tablas(estado, avisos, reloj);
    HistorialTabla h(tablas);
    h.anade("9/3");
    h.borra_todo();
    h.anade("8/2");
    EXPECT_EQ(h.lista(), std::vector<std::string>{"8/2"});
    EXPECT_TRUE(avisos.mensajes.empty());
}

}  // namespace
}  // namespace tarvesk
