// The forms as the main window opens them from its menu, over its tables,
// its bound session and its printing form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "apoyo.h"
#include "monitor/ui/inicio.h"
#include "uikit/ui/boton_cmd_img.h"
#include "zreports/ui/obtener_z.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

class Principal : public Formulario {
  protected:
    std::unique_ptr<inicio> ventana() {
        auto w = std::make_unique<inicio>(kit, t, DatosSoporte{}, nullptr, std::move(sesion));
        w->resize(1100, 720);
        return w;
    }
};

TEST_F(Principal, LecturaDeZetasDesdeElMenuHastaLaHojaXls) {
    con_pnp(7);
    auto w = ventana();
    QString titulo_impresion, mensaje;
    dentro([&](QWidget* f) {
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), "Obtener Reportes Z");
        EXPECT_EQ(hijo<QLabel>(f, "equipo")->text(), "EOA7001234");
        hijo<QSpinBox>(f, "desde")->setValue(5);
        hijo<QSpinBox>(f, "hasta")->setValue(7);
        dentro([&](QWidget* p) {  // the main window's printing form
            titulo_impresion = p ? p->objectName() : QString();
            avanza(reloj, 1s);
        });
        hijo<boton_cmd_img>(f, "obtener")->boton()->click();
        lee_mensaje(mensaje);
        avanza(reloj, 60ms);
    });
    hijo<QPushButton>(w.get(), "menu2")->click();

    EXPECT_EQ(titulo_impresion, "imprimir_ticket");
    revisa_lectura_5_a_7(mensaje);
}

TEST_F(Principal, OtraFamiliaCierraLasOpcionesYLaVentanaPideSalir) {
    con_pnp();
    auto w = ventana();
    QString opciones_abierta, salida_titulo;
    dentro([&](QWidget* opciones) {
        opciones_abierta = opciones->windowTitle();
        dentro([&](QWidget* confirma) {
            dentro([&](QWidget* p) {
                auto* modelo = hijo<QComboBox>(p, "modelo");
                modelo->setCurrentIndex(1);  // The Factory
                emit modelo->activated(1);
                QTest::keyClick(p, Qt::Key_Escape);
            });
            hijo<QPushButton>(confirma, "aceptar")->click();
        });
        hijo<QPushButton>(opciones, "impresora_sistema")->click();
        EXPECT_FALSE(opciones->isVisible());  // it closed on its own
    });
    hijo<QPushButton>(w.get(), "menu4")->click();
    EXPECT_EQ(opciones_abierta, "Opciones del Sistema");
    ASSERT_TRUE(e.swsalida);

    dentro([&](QWidget* s) { salida_titulo = s ? s->windowTitle() : QString(); });
    w->gana_foco();
    EXPECT_EQ(salida_titulo, "Salida del Sistema");
}

}  // namespace
}  // namespace tarvesk::ui
