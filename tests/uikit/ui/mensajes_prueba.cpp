#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "ayuda.h"
#include "uikit/ui/estilo.h"
#include "uikit/ui/mensaje01.h"
#include "uikit/ui/mensaje02.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

TEST(Fmmm, ReglaDeLos200Caracteres) {
    struct Caso {
        size_t largo;
        const char* ventana;
    } casos[] = {{200, "mensaje02"}, {201, "mensaje_amplio"}};
    for (const auto& c : casos) {
        Banco b;
        QString abierta;
        dentro([&](QWidget* w) { abierta = w ? w->objectName() : "ninguna"; });
        EXPECT_TRUE(f_mmm(b.kit, "<MENSAJE " + std::string(c.largo, 'x') + ">"));
        EXPECT_EQ(abierta.toStdString(), c.ventana) << c.largo;
    }
}

TEST(Fmmm, TextoSimpleBajoAvisoEnBarraAzul) {
    Banco b;
    dentro([&](QWidget* w) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "Aviso");
        auto* barra = hijo<titulo_ventana>(w, "titulo_ventana");
        ASSERT_TRUE(barra);
        EXPECT_EQ(barra->titulo(), "Aviso");
        EXPECT_EQ(barra->color(), color::barra_azul);
        auto* m = hijo<QLabel>(w, "mensaje");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->text(), QString::fromUtf8("Sin conexión <TAMA a la impresora"));
        EXPECT_FALSE(hijo<QPushButton>(w, "continuar"));
        EXPECT_EQ(hijo<QWidget>(w, "panel")->height(), 300);
        EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(w->isModal());
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(f_mmm(b.kit, "Sin conexi\xF3n <TAMA a la impresora"));
}

TEST(Fmmm, SeCierraSolaALosTresSegundos) {
    Banco b;
    bool antes = false, despues = true;
    dentro([&](QWidget* w) {
        avanza(b.reloj, 2990ms);
        antes = w->isVisible();
        avanza(b.reloj, 10ms);
        despues = w->isVisible();
    });
    EXPECT_TRUE(f_mmm(b.kit, "Documento impreso", 3));
    EXPECT_TRUE(antes);
    EXPECT_FALSE(despues);
}

TEST(Fmmm, SinSegundosNoSeCierraYRepiteLaEntrada) {
    Banco b;
    dentro([&](QWidget* w) {
        auto* d = static_cast<DialogoMensaje*>(w);
        QWidget* m = d->mensaje();
        int panel = hijo<QWidget>(w, "panel")->height();
        EXPECT_GE(m->y(), panel);  // starts below its place
        avanza(b.reloj, 500ms);
        EXPECT_EQ(m->y(), d->top_final());  // exactly centred
        EXPECT_EQ(m->y(), (panel - m->height()) / 2);
        avanza(b.reloj, 19500ms);  // at 20 s it drops again
        EXPECT_GT(m->y(), d->top_final());
        avanza(b.reloj, 39s);  // two more drops, at 40 s and 60 s: the second not yet
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(m->y(), d->top_final());
    });
    f_mmm(b.kit, "Esperando");
}

TEST(Fmmm, TituloMuestraContinuarYLetra) {
    Banco b;
    bool cerrada = false;
    dentro([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Cierre Z");
        EXPECT_NE(hijo<titulo_ventana>(w, "titulo_ventana")->color(), color::barra_azul);
        EXPECT_EQ(hijo<QLabel>(w, "mensaje")->text(), "Imprima la Z");
        EXPECT_EQ(hijo<QLabel>(w, "mensaje")->font().pointSize(), 22);
        auto* seguir = hijo<QPushButton>(w, "continuar");
        ASSERT_TRUE(seguir);
        seguir->click();
        cerrada = !w->isVisible();
    });
    f_mmm(b.kit, "<TITULO Cierre Z><MENSAJE Imprima la Z><TAMA_LETRA 22>");
    EXPECT_TRUE(cerrada);
}

TEST(Fmmm, AmplioEntraHasta25DelBorde) {
    Banco b;
    dentro([&](QWidget* w) {
        auto* caja = hijo<QPlainTextEdit>(w, "mensaje");
        ASSERT_TRUE(caja);
        EXPECT_TRUE(caja->isReadOnly());
        EXPECT_EQ(caja->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(hijo<QWidget>(w, "panel")->height(), 300);
        avanza(b.reloj, 1s);
        EXPECT_LE(caja->y(), 25);
        EXPECT_GT(caja->y(), 25 - 25 / 6 - 2);  // within one step of its place
    });
    f_mmm(b.kit, "<MENSAJE " + std::string(300, 'y') + ">");
}

TEST(Fmmm, AudioQueNoExisteVuelveAlBotonDeReproducir) {
    Banco b;
    b.estado.zubica = TARVESK_BIN;  // no audio folder there
    dentro([&](QWidget* w) {
        auto* audio = hijo<QPushButton>(w, "audio");
        ASSERT_TRUE(audio);
        audio->click();
        EXPECT_TRUE(audio->property("sonando").toBool());
        avanza(b.reloj, 1s);
        EXPECT_FALSE(audio->property("sonando").toBool());
    });
    f_mmm(b.kit, "<MENSAJE Escuche><AUDIO falta.wav>");
}

TEST(Mensaje01, SoloAceptarDevuelveVerdadero) {
    Banco b;
    dentro([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Aviso del Sistema - Leer atentamente");
        auto* caja = hijo<QTextEdit>(w, "mensaje");
        EXPECT_EQ(caja->toPlainText(), "Cuidado\n\npresione Aceptar para continuar...");
        hijo<QPushButton>(w, "aceptar")->click();
    });
    EXPECT_TRUE(mensaje01(b.kit, "Cuidado"));

    dentro([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_FALSE(mensaje01(b.kit, "Cuidado"));

    dentro([&](QWidget* w) { hijo<QToolButton>(w, "cerrar")->click(); });
    EXPECT_FALSE(mensaje01(b.kit, "Cuidado"));
}

TEST(Mensaje01, SoporteAbreElCentroDeSoporte) {
    Banco b;
    QString visto;
    dentro([&](QWidget* w) {
        dentro([&](QWidget* c) { visto = c->windowTitle(); });
        hijo<QPushButton>(w, "soporte")->click();
        EXPECT_TRUE(w->isVisible());  // the notice is still waiting for its answer
    });
    EXPECT_FALSE(mensaje01(b.kit, "Cuidado"));
    EXPECT_EQ(visto, "Centro de Soporte");
}

}  // namespace
}  // namespace tarvesk::ui
