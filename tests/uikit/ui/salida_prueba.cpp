#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ayuda.h"
#include "uikit/ui/salida2.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

TEST(Salida2, DosVecesSDejaElInterruptorEnNo) {
    Banco b;
    dentro([&](QWidget* w) {
        auto* sw = hijo<Interruptor>(w, "interruptor");
        auto* salir = hijo<QPushButton>(w, "salir");
        EXPECT_EQ(hijo<QLabel>(w, "texto")->text(), "Desea salir?");
        EXPECT_FALSE(sw->si());
        QTest::keyClick(w, Qt::Key_S);
        QTest::keyClick(w, Qt::Key_S, Qt::NoModifier);
        avanza(b.reloj, 1s);
        EXPECT_FALSE(sw->si());
        EXPECT_FALSE(salir->isVisible());
        int izquierda = sw->perilla();

        // Once more: yes, the knob slides over and the button grows to 75.
        QTest::keyClick(sw, 's');
        EXPECT_TRUE(sw->si());
        EXPECT_TRUE(salir->isVisible());
        avanza(b.reloj, 10ms);
        EXPECT_GT(salir->height(), 0);
        EXPECT_LT(salir->height(), 75);
        avanza(b.reloj, 1s);
        EXPECT_EQ(salir->height(), 75);
        EXPECT_GT(sw->perilla(), izquierda);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    salida(b.kit);
    EXPECT_FALSE(b.estado.swsalir);  // Escape never confirms
}

TEST(Salida2, ConfirmarPoneSwsalir) {
    Banco b;
    b.estado.swsalida = true;
    dentro([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Salida del Sistema");
        EXPECT_EQ(hijo<QLabel>(w, "texto")->text(), "Debe salir del Sistema!!");
        auto* sw = hijo<Interruptor>(w, "interruptor");
        QTest::mouseClick(sw, Qt::LeftButton);
        EXPECT_TRUE(sw->si());
        avanza(b.reloj, 1s);
        hijo<QPushButton>(w, "salir")->click();
    });
    salida(b.kit);
    EXPECT_TRUE(b.estado.swsalir);
}

TEST(Salida2, EnterSobreElInterruptorLoCambia) {
    Banco b;
    dentro([&](QWidget* w) {
        auto* sw = hijo<Interruptor>(w, "interruptor");
        sw->setFocus();
        QTest::keyClick(sw, Qt::Key_Return);
        EXPECT_TRUE(sw->si());
        QTest::keyClick(sw, Qt::Key_Enter);
        EXPECT_FALSE(sw->si());
        EXPECT_TRUE(w->isVisible());  // Enter never closes the dialog
    });
    salida(b.kit);
    EXPECT_FALSE(b.estado.swsalir);
}

}  // namespace
}  // namespace tarvesk::ui
