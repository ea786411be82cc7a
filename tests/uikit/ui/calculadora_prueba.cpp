#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ayuda.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/calculadora.h"
#include "uikit/ui/his_calculo.h"

namespace tarvesk::ui {
namespace {

QString texto(QWidget* w, const char* caja) {
    return hijo<QLineEdit>(w, caja)->text();
}

TEST(Calculadora, TeclasDoceMasTresEIgual) {
    Banco b;
    dentro([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "CALCULADORA");
        for (char c : {'1', '2', '+', '3'}) QTest::keyClick(w, c);
        EXPECT_EQ(texto(w, "expresion"), "12+3");
        EXPECT_EQ(texto(w, "resultado"), "15.00");
        auto* igual = hijo<QPushButton>(w, "bigual");
        ASSERT_EQ(w->focusWidget(), igual);
        QTest::keyClick(igual, Qt::Key_Return);  // "=" is the default button
        EXPECT_EQ(texto(w, "expresion"), "15.00");
        EXPECT_EQ(texto(w, "resultado"), "15.00");
        QTest::keyClick(w, '*');
        QTest::keyClick(w, '2');
        EXPECT_EQ(texto(w, "resultado"), "30.00");
    });
    abre_calculadora(b.kit);
    EXPECT_EQ(b.historial.filas, std::vector<std::string>{"12+3"});
}

TEST(Calculadora, ExpresionIncompletaNoCambiaNada) {
    Banco b;
    dentro([&](QWidget* w) {
        for (const char* n : {"b1", "b2", "bmas"}) hijo<QPushButton>(w, n)->click();
        QTest::keyClick(w, '=');  // typing "=" presses it
        EXPECT_EQ(texto(w, "expresion"), "12+");
        EXPECT_EQ(texto(w, "resultado"), "12.00");
    });
    abre_calculadora(b.kit);
    EXPECT_TRUE(b.historial.filas.empty());
}

TEST(Calculadora, MemoriasYCopiarTotal) {
    Banco b;
    QApplication::clipboard()->clear();
    dentro([&](QWidget* w) {
        auto* mr = hijo<QPushButton>(w, "bmr");
        QTest::keyClick(w, 'C');
        hijo<QPushButton>(w, "bmmas")->click();  // the empty result: 0
        EXPECT_FALSE(mr->property("resaltado").toBool());
        for (char c : {'2', '5', '0'}) QTest::keyClick(w, c);
        hijo<QPushButton>(w, "bmmas")->click();
        EXPECT_TRUE(mr->property("resaltado").toBool());
        QTest::keyClick(w, Qt::Key_Backspace);
        QTest::keyClick(w, Qt::Key_Backspace);
        hijo<QPushButton>(w, "bmmenos")->click();  // 2
        mr->click();
        EXPECT_EQ(texto(w, "resultado"), "248.00");
        hijo<QPushButton>(w, "bmc")->click();
        EXPECT_FALSE(mr->property("resaltado").toBool());
        mr->click();
        QTest::keyClick(w, 't');
        EXPECT_FALSE(w->isVisible());
    });
    abre_calculadora(b.kit);
    EXPECT_EQ(QApplication::clipboard()->text(), "0.00");
}

TEST(Calculadora, FilaDelHistorialVuelve) {
    Banco b;
    b.historial.filas = {"1+1", "  100/8  ", "7*7"};
    dentro([&](QWidget* w) {
        dentro([&](QWidget* h) {
            ASSERT_TRUE(h);
            EXPECT_EQ(h->objectName(), "his_calculo");
            EXPECT_EQ(h->windowTitle(), QString::fromUtf8("Histórico Calculadora"));
            auto* grilla = hijo<QTableWidget>(h, "grilla");
            EXPECT_EQ(grilla->rowCount(), 3);
            EXPECT_EQ(grilla->currentRow(), 2);
            grilla->setCurrentCell(1, 0);
            QTest::keyClick(grilla, Qt::Key_Space);
        });
        hijo<boton_cmd_img>(w, "historial")->boton()->click();
        EXPECT_EQ(texto(w, "expresion"), "100/8");
        EXPECT_EQ(texto(w, "resultado"), "12.50");
    });
    abre_calculadora(b.kit);
}

TEST(HisCalculo, EscapeDevuelveVacioYBorrarPregunta) {
    Banco b;
    b.historial.filas = {"2*3"};
    {
        his_calculo h(b.kit);
        dentro([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        h.exec();
        EXPECT_EQ(h.elegido(), "");
    }
    {
        // "No": nothing is deleted.
        his_calculo h(b.kit);
        dentro([&](QWidget* w) { hijo<boton_cmd_img>(w, "borrar")->boton()->click(); });
        h.exec();
        ASSERT_EQ(b.avisos.preguntas.size(), 1u);
        EXPECT_EQ(b.avisos.preguntas[0].titulo, "Mensaje Sistema");
        EXPECT_EQ(b.avisos.preguntas[0].texto, "Desea eliminar e hist\xF3rico de Calculos?");
        EXPECT_EQ(b.historial.filas.size(), 1u);
    }
    {
        b.avisos.respuestas = {true};
        his_calculo h(b.kit);
        bool cerrada = false;
        dentro([&](QWidget* w) {
            hijo<boton_cmd_img>(w, "borrar")->boton()->click();
            cerrada = !w->isVisible();
        });
        h.exec();
        EXPECT_TRUE(cerrada);
        EXPECT_TRUE(b.historial.filas.empty());
    }
    his_calculo otra(b.kit);
    EXPECT_EQ(hijo<QTableWidget>(&otra, "grilla")->rowCount(), 0);
}

TEST(HisCalculo, DobleClickEligeLaFila) {
    Banco b;
    b.historial.filas = {"5-1"};
    his_calculo h(b.kit);
    dentro([&](QWidget* w) {
        auto* g = hijo<QTableWidget>(w, "grilla");
        emit g->cellDoubleClicked(0, 0);
    });
    h.exec();
    EXPECT_EQ(h.elegido(), "5-1");
}

}  // namespace
}  // namespace tarvesk::ui
