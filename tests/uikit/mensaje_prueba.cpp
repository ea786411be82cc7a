#include "uikit/mensaje.h"

#include <gtest/gtest.h>

#include "comun/reloj.h"
#include "uikit/animacion.h"
#include "uikit/espera.h"

namespace tarvesk {
namespace {

TEST(SacaEtiqueta, Casos) {
    EXPECT_EQ(saca_etiqueta("<TITULO ", "a<TITULO Hola>b"), "Hola");
    EXPECT_EQ(saca_etiqueta("<TITULO ", "<TITULO sin cierre"), "sin cierre");
    EXPECT_EQ(saca_etiqueta("<TITULO ", "<TITULO uno><TITULO dos>"), "uno");
    EXPECT_EQ(saca_etiqueta("<TITULO ", "<TITULO>"), "");
    EXPECT_EQ(saca_etiqueta("<AUDIO ", "nada"), "");
}

TEST(LeeMensaje, TextoSimple) {
    auto m = lee_mensaje("Impresora sin papel");
    EXPECT_EQ(m.mensaje, "Impresora sin papel");
    EXPECT_EQ(m.titulo, "Aviso");
    EXPECT_FALSE(m.con_titulo);
    EXPECT_FALSE(m.amplio);
    EXPECT_EQ(m.tama_letra, 0);
    EXPECT_EQ(m.audio, "");
}

TEST(LeeMensaje, Etiquetas) {
    auto m = lee_mensaje(
        "<TITULO Cierre Z><MENSAJE Debe imprimir la Z><AUDIO alerta.wav><TAMA_LETRA 14>");
    EXPECT_EQ(m.mensaje, "Debe imprimir la Z");
    EXPECT_TRUE(m.con_titulo);
    EXPECT_EQ(m.titulo, "Cierre Z");
    EXPECT_EQ(m.audio, "alerta.wav");
    EXPECT_EQ(m.tama_letra, 14);

    EXPECT_EQ(lee_mensaje("<MENSAJE x><TAMA_LETRA 0>").tama_letra, 0);
    EXPECT_EQ(lee_mensaje("<MENSAJE x><TAMA_LETRA grande>").tama_letra, 0);
    EXPECT_EQ(lee_mensaje("<MENSAJE x><TAMA_LETRA -3>").tama_letra, 0);
    // The tag alone shows the continue button; the caption stays "Aviso".
    auto vacio = lee_mensaje("<TITULO ><MENSAJE x>");
    EXPECT_TRUE(vacio.con_titulo);
    EXPECT_EQ(vacio.titulo, "Aviso");
}

TEST(LeeMensaje, ReglaDeLos200) {
    std::string de200(200, 'a'), de201(201, 'a');
    EXPECT_FALSE(lee_mensaje("<MENSAJE " + de200 + ">").amplio);
    EXPECT_TRUE(lee_mensaje("<MENSAJE " + de201 + ">").amplio);
    // Tags around the message do not count; a long plain text keeps the small dialog.
    EXPECT_FALSE(
        lee_mensaje("<TITULO " + std::string(50, 't') + "><MENSAJE " + de200 + ">").amplio);
    EXPECT_FALSE(lee_mensaje(std::string(500, 'p')).amplio);
}

TEST(Animacion, PasosSeAcercanYTerminan) {
    EXPECT_EQ(acerca(0, 60, 1), 10);
    EXPECT_EQ(acerca(60, 0, 1), 50);
    EXPECT_EQ(acerca(0, 3, 1), 1);  // a sixth of 3 is less than the minimum
    EXPECT_EQ(acerca(0, 1, 5), 1);  // never beyond the end
    EXPECT_EQ(acerca(7, 7, 1), 7);
    int x = 0, pasos = 0;
    while (x != 75 && pasos < 1000) x = acerca(x, 75, 1), ++pasos;
    EXPECT_EQ(x, 75);
    EXPECT_LT(pasos, 40);

    EXPECT_EQ(sube(300, 120, 2), 280);
    EXPECT_EQ(sube(30, 6, 2), 28);  // at least 2 pixels
}

TEST(Espera, EsperaLoPedidoPorElReloj) {
    RelojFalso reloj;
    espera(reloj, 0.4);
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(400));
    espera(reloj, 0);
    espera(reloj, -1);
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(400));
    espera(reloj, 1.25);
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(1650));
}

}  // namespace
}  // namespace tarvesk
