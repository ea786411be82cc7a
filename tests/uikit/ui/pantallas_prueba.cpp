// Pictures of every kit window as the user sees it, for the documentation.
// They land in $TARVESK_PANTALLAS (docs/pantallas to refresh the README's),
// else in the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cstdlib>

#include "ayuda.h"
#include "pantalla.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/calculadora.h"
#include "uikit/ui/contacto.h"
#include "uikit/ui/his_calculo.h"
#include "uikit/ui/salida2.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

void guarda(QWidget* w, const char* nombre) {
    guarda_pantalla(w, nombre);
}

TEST(Pantallas, Mensajes) {
    Banco b;
    dentro([&](QWidget* w) {
        avanza(b.reloj, 1s);
        guarda(w, "mensaje02");
    });
    f_mmm(b.kit,
          "No se encontr\xF3 el archivo de estado de la impresora fiscal.\r"
          "Verifique la conexi\xF3n y reintente.");
    dentro([&](QWidget* w) {
        avanza(b.reloj, 1s);
        guarda(w, "mensaje02_titulo");
    });
    f_mmm(b.kit,
          "<TITULO Reporte Z pendiente><MENSAJE Debe imprimir el Reporte Z del d\xED"
          "a anterior "
          "antes de facturar.><AUDIO aviso.wav>");
    dentro([&](QWidget* w) {
        avanza(b.reloj, 1s);
        guarda(w, "mensaje_amplio");
    });
    std::string largo =
        "<TITULO Actualizaci\xF3n del Sistema><MENSAJE Se ha publicado una nueva versi\xF3n del "
        "monitor fiscal.\r\rIncluye mejoras en la lectura de los reportes Z, en la exportaci\xF3n "
        "a hoja de c\xE1lculo y en la verificaci\xF3n de la conexi\xF3n con la impresora por red."
        "\r\rAntes de instalarla, cierre el programa de facturaci\xF3n en todas las estaciones, "
        "imprima el Reporte Z del d\xED"
        "a y guarde una copia de la carpeta de datos.>";
    f_mmm(b.kit, largo);
    dentro([&](QWidget* w) { guarda(w, "mensaje01"); });
    mensaje01(b.kit,
              "Guarde o copie en lugar seguro la informaci\xF3n de el Sistema y de la Impresora.\r"
              "Solo ingrese si tiene el conocimiento o la asesor\xED"
              "a respectiva para cambiar "
              "los datos de configuraci\xF3n.");
}

TEST(Pantallas, SalidaYSoporte) {
    Banco b;
    dentro([&](QWidget* w) { guarda(w, "salida2_no"); });
    salida(b.kit);
    dentro([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_S);
        avanza(b.reloj, 1s);
        guarda(w, "salida2_si");
    });
    salida(b.kit);
    // After a refused error dialog the text is the longer one.
    b.estado.swsalida = true;
    dentro([&](QWidget* w) { guarda(w, "salida2_debe"); });
    salida(b.kit);
    b.estado.swsalida = false;
    dentro([&](QWidget* w) { guarda(w, "contacto"); });
    abre_contacto(b.kit);
}

TEST(Pantallas, CalculadoraEHistorial) {
    Banco b;
    b.historial.filas = {"1250*16/100", "380.50+1200+99.99", "4500/3", "12+3", "725.40*1.16"};
    dentro([&](QWidget* w) {
        for (char c : std::string("1250*1.16")) QTest::keyClick(w, c);
        hijo<QPushButton>(w, "bmmas")->click();
        guarda(w, "calculadora");
        dentro([&](QWidget* h) { guarda(h, "his_calculo"); });
        hijo<boton_cmd_img>(w, "historial")->boton()->click();
    });
    abre_calculadora(b.kit);
}

}  // namespace
}  // namespace tarvesk::ui
