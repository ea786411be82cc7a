// Pictures of the program's windows as the user sees them, for the
// documentation. They land in $TARVESK_PANTALLAS (docs/pantallas to refresh
// the README's), else in the build folder.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "../../uikit/ui/pantalla.h"
#include "banco.h"
#include "monitor/ui/inicio.h"
#include "printing/ui/imprimir_ticket.h"
#include "startup/error_global.h"
#include "startup/ui/entradas.h"
#include "startup/ui/seguridad.h"
#include "startup/ui/sin_instalacion.h"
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

// Started from a folder that is no installation: one dialog, then the
// picker for a new installation's folder, every text of both whole; leaving
// them writes nothing there.
TEST(Pantallas, FueraDeUnaInstalacion) {
    prueba::Carpeta vacia;
    const fs::path antes = fs::current_path();
    fs::current_path(vacia.ruta());
    QStringList botones;
    int cajas = 0;
    bool selector = false;
    std::function<void(QWidget*)> en_la_caja = [&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caja);
        EXPECT_EQ(caja->windowTitle(), "Aviso del Sistema");
        EXPECT_TRUE(caja->text().contains(QString::fromStdString(vacia.ruta().string())));
        botones.clear();
        QAbstractButton* sigue = nullptr;
        for (auto* b : caja->buttons()) {
            botones << b->text();
            if (b->text() == (cajas == 0 ? "Crear una instalación..." : "Salir")) sigue = b;
        }
        ASSERT_TRUE(sigue);
        if (cajas++ == 0) {
            guarda(caja, "sin_instalacion");
            // The picker comes next; closed, the dialog is back.
            dentro([&](QWidget* d) {
                ASSERT_TRUE(d);
                EXPECT_EQ(d->objectName(), "nueva_instalacion");
                EXPECT_EQ(d->windowTitle(), "Carpeta de la nueva instalación");
                auto* crear = qobject_cast<QDialogButtonBox*>(d->findChild<QDialogButtonBox*>())
                                  ->button(QDialogButtonBox::Save);
                ASSERT_TRUE(crear);
                EXPECT_EQ(crear->text(), "Crear");
                selector = true;
                guarda(d, "sin_instalacion_nueva");
                dentro(en_la_caja);
                static_cast<QDialog*>(d)->reject();
            });
        }
        sigue->click();
    };
    dentro(en_la_caja);
    EXPECT_FALSE(asegura_instalacion());
    fs::current_path(antes);
    EXPECT_EQ(cajas, 2);
    EXPECT_TRUE(selector);
    botones.sort();
    EXPECT_EQ(botones.join("|"), "Crear una instalación...|Elegir una instalación...|Salir");
    EXPECT_TRUE(fs::is_empty(vacia.ruta()));
}

// "Crear una instalación...", a folder named in the picker: the
// installation is made there and the program goes on inside it.
TEST(SinInstalacion, CreaLaInstalacionEnLaCarpetaNombrada) {
    if (!fs::exists(TARVESK_BIN "/tarvesk-cli")) GTEST_SKIP() << "tarvesk-cli no construido";
    prueba::Carpeta vacia;
    const fs::path antes = fs::current_path();
    fs::current_path(vacia.ruta());
    QString informe;
    dentro([&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caja);
        dentro([&](QWidget* d) {
            auto* selector = qobject_cast<QFileDialog*>(d);
            ASSERT_TRUE(selector);
            selector->setDirectory(QString::fromStdString(vacia.ruta().string()));
            selector->selectFile(QStringLiteral("tienda"));
            // What instalar said, then on.
            QTimer::singleShot(0, [&] {
                dentro([&](QWidget* i) {
                    if (auto* m = qobject_cast<QMessageBox*>(i)) informe = m->text();
                });
            });
            static_cast<QDialog*>(selector)->accept();
        });
        for (auto* b : caja->buttons())
            if (b->text() == QStringLiteral("Crear una instalaci\u00f3n...")) b->click();
    });
    const bool hecha = asegura_instalacion();
    const fs::path ahora = fs::current_path();
    fs::current_path(antes);
    EXPECT_TRUE(hecha);
    EXPECT_EQ(ahora, vacia.ruta() / "tienda");
    EXPECT_TRUE(es_instalacion(vacia.ruta() / "tienda"));
    EXPECT_FALSE(informe.isEmpty());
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
