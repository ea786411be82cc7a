// The forms as the main window opens them from its menu, over its tables,
// its bound session and its printing form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <fstream>

#include "../../zreports/ui/apoyo.h"
#include "config/ui/menu_opciones.h"
#include "monitor/ui/inicio.h"
#include "uikit/ui/boton_cmd_img.h"
#include "zreports/ui/menu_zetas.h"
#include "zreports/ui/obtener_z.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;

class Principal : public Formulario {
  protected:
    // As the program fills it.
    const Formularios formularios{abre_reportes, abre_obtener_z, abre_opciones, z_al_dia};
    std::unique_ptr<inicio> ventana() {
        auto w = std::make_unique<inicio>(kit, t, DatosSoporte{}, nullptr, formularios,
                                          std::move(sesion));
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

// The main window's poll tick asks the Z-required prompt before importing: a
// document that arrives while a Z is due stays in its folder, unprinted.
TEST_F(Principal, UnDocumentoEsperaEnSuCarpetaMientrasSeDebeLaZ) {
    e.c_horaz = 24;
    reloj.fija(std::chrono::system_clock::now());
    ASSERT_TRUE(t.abrir("ximpresora"));
    ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 30}, 20, 0, 0, 0}));
    ASSERT_TRUE(t.abrir("rreporte"));
    ASSERT_TRUE(t.actual().agrega(
        {{"fecha", dbf::fecha_hora_local(reloj.ahora())}, {"linea", "<FACTURA>"}}));
    t.cierra_todas();
    std::filesystem::create_directories(raiz / "entrada");
    e.c_archifis = (raiz / "entrada" / "*.txt").string();
    e.c_colai = true;
    e.c_tiempo = 1;
    con_pnp();
    auto w = ventana();
    w->gana_foco();
    avanza(reloj, 300ms);
    ASSERT_TRUE(w->monitoreando());

    auto doc = raiz / "entrada" / "factura.txt";
    std::ofstream(doc, std::ios::binary) << "<FACTURA><RAZON ANA><RIF V-1>\r\n<FIN>\r\n";
    QString pregunta;
    dentro([&](QWidget* z) { pregunta = z ? z->windowTitle() : QString(); });  // left unanswered
    avanza(reloj, 1100ms);
    EXPECT_EQ(pregunta, "Reporte Z requerido");
    EXPECT_TRUE(std::filesystem::exists(doc));
    for (const auto& l : impresora->llamadas())
        EXPECT_EQ(l.find("PFabrefiscal"), std::string::npos) << l;
}

}  // namespace
}  // namespace tarvesk::ui
