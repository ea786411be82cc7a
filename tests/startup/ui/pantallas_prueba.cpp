// Pictures of the program's windows as the user sees them, for the
// documentation. They land in $TARVESK_PANTALLAS (docs/pantallas to refresh
// the README's), else in the build folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <cstdlib>

#include "../../uikit/ui/pantalla.h"
#include "banco.h"
#include "monitor/ui/inicio.h"
#include "printing/ui/imprimir_ticket.h"
#include "startup/error_global.h"
#include "startup/ui/entradas.h"
#include "startup/ui/seguridad.h"
#include "startup/ui/usuarios.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

void guarda(QWidget* w, const char* nombre) {
    guarda_pantalla(w, nombre);
}

void tamano(Banco& b) {
    b.estado.mi_programa = "Tarvesk";
    b.estado.mi_version = "v1.83 - 16.Sep.2023";
    b.estado.miproyecto = "** TARVESK **";
}

TEST(Pantallas, Entradas) {
    Banco b;
    tamano(b);
    {
        entra0 s(b.kit);
        for (int n = 1; n <= 10; ++n)
            s.franja(n)->move(n == 9 || n == 10 ? (n % 2 ? -60 : 60) : 0, s.franja(n)->y());
        guarda(&s, "entra0");
    }
    {
        entra1 c(b.kit, [](int) {});
        c.resize(1024, 640);
        c.bienvenida()->setStyleSheet("color: rgb(255,255,255); background: transparent;");
        guarda(&c, "entra1");
    }
    {
        entra2 c(b.kit, "Sistemas del Valle, C.A.");
        c.resize(1024, 640);
        dentro([&](QWidget* w) {
            for (int i = 0; i < 400 && c.ancho_barra() < 200; ++i) avanza(b.reloj, 20ms);
            guarda(w, "entra2");
            avanza(b.reloj, 3s);
        });
        c.corre();
    }
}

TEST(Pantallas, SeguridadYUsuarios) {
    Instalacion in;
    tamano(in.b);
    {
        seguridad s(in.b.kit, in.t, {"1234", false});
        dentro([&](QWidget* w) {
            QTest::keyClicks(hijo<QLineEdit>(w, "clave"), "1234");
            avanza(in.b.reloj, 12s);
            guarda(w, "seguridad");
        });
        s.entra();
    }
    ASSERT_TRUE(in.t.abrir("usuario"));
    in.t.actual().agrega(
        {{"nombre", "MARIA PEREZ"}, {"clave", "$argon2id$v=19$m=65536,t=2,p=1$x"}});
    in.t.cierra_todas();
    usuarios f(in.b.kit, in.t);
    dentro([&](QWidget* w) { guarda(w, "usuarios"); });
    f.exec();
}

TEST(Pantallas, VentanaPrincipalEImpresion) {
    Instalacion in;
    in.ajusta("xcontrol", {{"rif", "J-31234567-8"},
                           {"nombre",
                            "Panader\xED"
                            "a La \xD1"
                            "apa, C.A."}});
    in.ajusta("ximpresora", {{"modelo", "3"}, {"ip", "127.0.0.1"}, {"puerta", "1"}});
    in.carga();
    tamano(in.b);
    in.b.estado.c_tiempo = 0;
    inicio w(in.b.kit, in.t, DatosSoporte{}, nullptr, sin_formularios);
    w.resize(1280, 800);
    w.gana_foco();
    avanza(in.b.reloj, 300ms);  // the check against a printer that is not there
    avanza(in.b.reloj, 3s);
    in.b.avisos.mensajes.clear();
    guarda(&w, "inicio");

    imprimir_ticket f(in.b.kit);
    f.titulo("FACTURA");
    f.estado("Trabajando...");
    f.contador("07/18");
    f.ayuda("  (ESC) = Cancela el proceso");
    Tira t{};
    const char* lineas[] = {"PAN CAMPESINO", "  2 x 12.50",       "CAFE MOLIDO 500 G",
                            "  1 x 48.00",   "RIF: J-12345678-9", "PANADERIA LA NAPA, C.A.",
                            "FACTURA"};
    for (std::size_t i = 0; i < std::size(lineas); ++i) t[i] = lineas[i];
    f.tira(t);
    guarda(&f, "imprimir_ticket");

    QMessageBox caja(QMessageBox::Critical, QStringLiteral("TOME NOTA POR FAVOR"),
                     qs(texto_error_global({1098, "No se pudo leer la tabla fiscal",
                                            "evento 2 de QPushButton", 0, "inicio.menu1", "fiscal"},
                                           DatosSoporte{})),
                     QMessageBox::Ok | QMessageBox::Cancel);
    caja.setObjectName("tome_nota");
    caja.show();
    guarda(&caja, "tome_nota");
}

}  // namespace
}  // namespace tarvesk::ui
