#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "ayuda.h"
#include "uikit/ui/atajo_calculadora.h"
#include "uikit/ui/avisos_qt.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/dibujos.h"
#include "uikit/ui/titulo_ventana.h"

namespace tarvesk::ui {
namespace {

// Every kit window: modal, on top, no system frame, centred, and its own
// title bar's caption also its window title.
TEST(Ventanas, ModalesEncimaCentradasYConSuTitulo) {
    Banco b;
    struct Caso {
        const char* caption;
        std::function<void()> abre;
    } casos[] = {
        {"Aviso", [&] { f_mmm(b.kit, "Hola"); }},
        {"Aviso", [&] { f_mmm(b.kit, "<MENSAJE " + std::string(250, 'm') + ">"); }},
        {"Aviso del Sistema - Leer atentamente", [&] { mensaje01(b.kit, "Lea"); }},
        {"Salida del Sistema", [&] { salida(b.kit); }},
        {"Centro de Soporte", [&] { abre_contacto(b.kit); }},
        {"CALCULADORA", [&] { abre_calculadora(b.kit); }},
    };
    for (const auto& c : casos) {
        bool visto = false;
        dentro([&](QWidget* w) {
            ASSERT_TRUE(w) << c.caption;
            visto = true;
            EXPECT_EQ(w->windowTitle(), c.caption);
            EXPECT_EQ(hijo<titulo_ventana>(w, "titulo_ventana")->titulo(), c.caption);
            EXPECT_TRUE(w->isModal());
            EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint) << c.caption;
            EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint) << c.caption;
            QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
            EXPECT_LE((w->frameGeometry().center() - centro).manhattanLength(), 2) << c.caption;
            // The title bar's close button is the cancel control.
            hijo<QToolButton>(w, "cerrar")->click();
            EXPECT_FALSE(w->isVisible()) << c.caption;
        });
        c.abre();
        EXPECT_TRUE(visto) << c.caption;
    }
    EXPECT_FALSE(b.estado.swsalir);
}

TEST(TituloVentana, ArrastrarMueveLaVentanaYFoco) {
    Banco b;
    dentro([&](QWidget* w) {
        auto* barra = hijo<titulo_ventana>(w, "titulo_ventana");
        QPoint antes = w->pos();
        QPoint local(60, 10), global = barra->mapToGlobal(local);
        QMouseEvent pulsa(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(barra, &pulsa);
        QPoint destino = global + QPoint(-40, 25);
        QMouseEvent mueve(QEvent::MouseMove, barra->mapFromGlobal(destino), destino, Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(barra, &mueve);
        QMouseEvent suelta(QEvent::MouseButtonRelease, barra->mapFromGlobal(destino), destino,
                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(barra, &suelta);
        EXPECT_EQ(w->pos(), antes + QPoint(-40, 25));

        // A window that reports its focus hides the close button while inactive.
        auto* cerrar = hijo<QToolButton>(w, "cerrar");
        barra->activa(false);
        EXPECT_FALSE(cerrar->isHidden());
        barra->informa_foco(true);
        EXPECT_TRUE(cerrar->isHidden());
        barra->activa(true);
        EXPECT_FALSE(cerrar->isHidden());
    });
    abre_contacto(b.kit);
}

TEST(BotonCmdImg, ElBotonSeMuestraAlPasarYSeApagaConTodo) {
    QWidget ventana;
    auto* con = new boton_cmd_img(dibujo::calculadora(48), "Leer Z", "Obtener Datos", {}, &ventana);
    auto* sin = new boton_cmd_img(dibujo::papelera(48), "Borrar", "Eliminar",
                                  {.con_etiqueta = false, .titulo_al_pasar = false}, &ventana);
    con->setGeometry(0, 0, 120, 110);
    sin->setGeometry(130, 0, 60, 60);
    ventana.show();
    int pulsado = 0;
    QObject::connect(con, &boton_cmd_img::clicked, [&] { ++pulsado; });

    QEvent entra(QEvent::Enter), sale(QEvent::Leave);
    EXPECT_EQ(con->boton()->text(), "");
    EXPECT_EQ(con->boton()->geometry(), con->rect());  // the button covers the control
    QApplication::sendEvent(con->boton(), &entra);
    EXPECT_TRUE(con->resaltado());
    EXPECT_EQ(con->boton()->text(), "Obtener Datos");
    QApplication::sendEvent(con->boton(), &sale);
    EXPECT_FALSE(con->resaltado());
    EXPECT_EQ(con->boton()->text(), "");
    QTest::mouseClick(con->boton(), Qt::LeftButton);
    EXPECT_EQ(pulsado, 1);

    EXPECT_TRUE(hijo<QLabel>(con, "etiqueta")->isVisible());
    EXPECT_FALSE(hijo<QLabel>(sin, "etiqueta")->isVisible());
    QApplication::sendEvent(sin->boton(), &entra);
    EXPECT_EQ(sin->boton()->text(), "");  // never a caption, a tooltip instead
    EXPECT_EQ(sin->boton()->toolTip(), "Eliminar");

    con->setEnabled(false);
    EXPECT_FALSE(con->boton()->isEnabled());
    EXPECT_FALSE(hijo<QLabel>(con, "imagen")->isEnabled());
    EXPECT_FALSE(hijo<QLabel>(con, "etiqueta")->isEnabled());
    QTest::mouseClick(con->boton(), Qt::LeftButton);
    EXPECT_EQ(pulsado, 1);
}

TEST(AvisosQt, PreguntaConNoPreseleccionado) {
    AvisosQt avisos;
    struct Caso {
        QMessageBox::StandardButton boton;
        bool respuesta;
    } casos[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}};
    for (const auto& c : casos) {
        dentro([&](QWidget* w) {
            auto* caja = qobject_cast<QMessageBox*>(w);
            ASSERT_TRUE(caja);
            EXPECT_EQ(caja->windowTitle(), "Mensaje Sistema");
            EXPECT_EQ(caja->text(), QString::fromUtf8("¿Borrar?"));
            EXPECT_EQ(caja->defaultButton(), caja->button(QMessageBox::No));
            EXPECT_EQ(caja->icon(), QMessageBox::Question);
            caja->button(c.boton)->click();
        });
        EXPECT_EQ(avisos.pregunta("Mensaje Sistema",
                                  "\xBF"
                                  "Borrar?"),
                  c.respuesta);
    }
    std::string visto;
    avisos.al_estado = [&](const std::string& t) { visto = t; };
    avisos.estado("Esperando Archivo Fiscal...");
    EXPECT_EQ(visto, "Esperando Archivo Fiscal...");
}

TEST(AtajoCalculadora, F3SiempreYCtrlF3TrasCerrarla) {
    Banco b;
    AtajoCalculadora atajo(b.kit);
    QWidget ventana;
    ventana.show();
    int abiertas = 0;
    auto cuenta = [&] {
        dentro([&](QWidget* w) {
            if (!w || w->objectName() != "calculadora") return;
            ++abiertas;
            EXPECT_TRUE(atajo.ultima_fue_f3());
            // Inside it neither key opens a second calculator.
            QTest::keyClick(w, Qt::Key_F3);
            QTest::keyClick(w, Qt::Key_F3, Qt::ControlModifier);
            EXPECT_EQ(QApplication::activeModalWidget(), w);
        });
    };
    QTest::keyClick(&ventana, Qt::Key_F3, Qt::ControlModifier);  // not bound yet
    EXPECT_FALSE(QApplication::activeModalWidget());
    cuenta();
    QTest::keyClick(&ventana, Qt::Key_F3);
    EXPECT_EQ(abiertas, 1);
    cuenta();
    QTest::keyClick(&ventana, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(abiertas, 2);
    QTest::keyClick(&ventana, Qt::Key_A);
    EXPECT_FALSE(atajo.ultima_fue_f3());
    QCoreApplication::processEvents();  // the unused scheduled check
}

}  // namespace
}  // namespace tarvesk::ui
