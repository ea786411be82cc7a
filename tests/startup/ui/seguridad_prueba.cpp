// The login and the users form, driven by object name.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "banco.h"
#include "startup/clave.h"
#include "startup/ui/seguridad.h"
#include "startup/ui/usuarios.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

void teclea_y_confirma(QWidget* w, const char* clave) {
    QTest::keyClicks(hijo<QLineEdit>(w, "clave"), clave);
    hijo<QPushButton>(w, "confirmar")->click();
}

std::vector<std::string> textos(const AvisosGrabados& a) {
    std::vector<std::string> v;
    for (const auto& m : a.mensajes) v.push_back(m.texto);
    return v;
}

TEST(Seguridad, TresClavesMalasConElConteoTerminanElPrograma) {
    Instalacion in;
    seguridad s(in.b.kit, in.t, {"1234", false});
    dentro([&](QWidget* w) {
        ASSERT_EQ(w, &s);
        EXPECT_EQ(w->windowTitle(), "Seguridad - Tarvesk");
        EXPECT_EQ(hijo<QComboBox>(w, "usuarios")->currentText(), "USUARIO INICIAL");
        for (const char* mala : {"1", "22"}) {
            teclea_y_confirma(w, mala);
            EXPECT_EQ(hijo<QLineEdit>(w, "clave")->text(), "");  // cleared for the next try
            EXPECT_TRUE(w->isVisible());
        }
        teclea_y_confirma(w, "333");
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_FALSE(s.entra());
    EXPECT_EQ(textos(in.b.avisos), (std::vector<std::string>{"CLAVE INVALIDA, Intento 1 de 3",
                                                             "CLAVE INVALIDA, Intento 2 de 3",
                                                             "CLAVE INVALIDA, Intento 3 de 3"}));
    EXPECT_EQ(in.b.estado.la_etapa, 5);
    EXPECT_TRUE(in.b.estado.swsalida);
}

TEST(Seguridad, ElTiempoSeAcabaALos50Segundos) {
    Instalacion in;
    seguridad s(in.b.kit, in.t, {"1234", false});
    dentro([&](QWidget* w) {
        avanza(in.b.reloj, 49900ms);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(hijo<QProgressBar>(w, "tiempo")->value(), 2);  // 0.2 % of the bar left
        teclea_y_confirma(w, "");                                // typing does not restart it
        avanza(in.b.reloj, 100ms);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_FALSE(s.entra());
    EXPECT_EQ(in.b.estado.la_etapa, 5);
}

TEST(Seguridad, MinusculasTecleadasSonMayusculasYEntran) {
    Instalacion in;
    seguridad s(in.b.kit, in.t, {"abc1", false});
    dentro([&](QWidget* w) {
        QTest::keyClicks(hijo<QLineEdit>(w, "clave"), "abc1");
        EXPECT_EQ(hijo<QLineEdit>(w, "clave")->text(), "ABC1");
        hijo<QPushButton>(w, "confirmar")->click();
    });
    EXPECT_TRUE(s.entra());
    EXPECT_EQ(in.b.estado.c_usuario, "USUARIO INICIAL");
    EXPECT_EQ(in.b.estado.la_etapa, 4);
    EXPECT_FALSE(in.b.estado.swsalida);
}

TEST(Seguridad, ClaveViejaEntraYNingunaQuedaEnClaroEnElArchivo) {
    Instalacion in;
    std::filesystem::path ruta = in.t.ruta_de("usuario");
    {
        ASSERT_TRUE(in.t.abrir("usuario"));
        ASSERT_TRUE(in.t.actual().agrega({{"nombre", "CAJERA"}, {"clave", "MANGO"}}));
        ASSERT_TRUE(in.t.actual().agrega({{"nombre", "GERENTE"}, {"clave", "PAPAYA"}}));
        in.t.cierra_todas();
    }
    ASSERT_NE(prueba::lee_archivo(ruta).find("MANGO"), std::string::npos);
    seguridad s(in.b.kit, in.t, {"1234", false});
    dentro([&](QWidget* w) {
        auto* lista = hijo<QComboBox>(w, "usuarios");
        ASSERT_EQ(lista->count(), 2);
        lista->setCurrentIndex(1);  // GERENTE, in name order
        teclea_y_confirma(w, "papaya");
    });
    EXPECT_TRUE(s.entra());
    EXPECT_EQ(in.b.estado.c_usuario, "GERENTE");
    std::string bytes = prueba::lee_archivo(ruta);
    EXPECT_EQ(bytes.find("MANGO"), std::string::npos);
    EXPECT_EQ(bytes.find("PAPAYA"), std::string::npos);
    std::size_t hashes = 0;
    for (auto p = bytes.find("$argon2id$"); p != std::string::npos;
         p = bytes.find("$argon2id$", p + 1))
        ++hashes;
    EXPECT_EQ(hashes, 2u);
}

TEST(Seguridad, AutomaticoConTablaVaciaEntraSinMostrarse) {
    Instalacion in;
    seguridad s(in.b.kit, in.t, {"1234", true});
    EXPECT_TRUE(s.entra());
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(in.b.estado.c_usuario, "USUARIO INICIAL");
    EXPECT_EQ(in.b.estado.la_etapa, 4);
}

TEST(Usuarios, BorrarTodosRecreaElUsuarioInicialEnElSiguienteIngreso) {
    Instalacion in;
    {
        seguridad s(in.b.kit, in.t, {"1234", true});
        ASSERT_TRUE(s.entra());
    }
    in.b.avisos.respuestas = {true, true};
    {
        usuarios f(in.b.kit, in.t);
        dentro([&](QWidget* w) {
            EXPECT_EQ(w->windowTitle(), "Usuarios - Duvuviv Idurar");
            // A new user with an empty password is refused.
            hijo<QPushButton>(w, "nuevo")->click();
            EXPECT_EQ(hijo<QPushButton>(w, "nuevo")->text(), "Grabar");
            QTest::keyClicks(hijo<QLineEdit>(w, "nombre"), "maria");
            hijo<QPushButton>(w, "nuevo")->click();
            ASSERT_EQ(textos(in.b.avisos).back(), "EL CAMPO NO PUEDE QUEDAR EN BLANCO");
            QTest::keyClicks(hijo<QLineEdit>(w, "clave"), "uva");
            hijo<QPushButton>(w, "nuevo")->click();
            EXPECT_EQ(hijo<QPushButton>(w, "nuevo")->text(), "Nuevo");
            EXPECT_EQ(hijo<QLineEdit>(w, "nombre")->text(), "MARIA");
            EXPECT_EQ(hijo<QLineEdit>(w, "clave")->text(), "");  // never shown
            hijo<QPushButton>(w, "borrar")->click();
            hijo<QPushButton>(w, "borrar")->click();
            EXPECT_EQ(hijo<QLineEdit>(w, "nombre")->text(), "");
            hijo<QPushButton>(w, "salir")->click();
        });
        f.exec();
    }
    EXPECT_EQ(in.b.avisos.preguntas.size(), 2u);
    EXPECT_EQ(in.b.avisos.preguntas[0].texto, "Quiere eliminar el registro?");
    seguridad s(in.b.kit, in.t, {"1234", false});
    dentro([&](QWidget* w) {
        auto* lista = hijo<QComboBox>(w, "usuarios");
        ASSERT_EQ(lista->count(), 1);
        EXPECT_EQ(lista->currentText(), "USUARIO INICIAL");
        teclea_y_confirma(w, "1234");
    });
    EXPECT_TRUE(s.entra());
}

}  // namespace
}  // namespace tarvesk::ui
