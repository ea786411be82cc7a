// The program leaves the keyboard's lock state as the user has it: it is the
// session's, shared with every other program, and a lock forced on turned
// typed paths into capitals that name no folder on this system.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include "../../uikit/ui/pantalla.h"
#include "banco.h"

#ifdef TARVESK_X11
#include <X11/XKBlib.h>
#endif

namespace tarvesk::ui {
namespace {

namespace fs = std::filesystem;

#ifdef TARVESK_X11
TEST(VentanaReal, ElProgramaNoTocaElBloqueoDeMayusculas) {
    if (!con_gestor_de_ventanas()) GTEST_SKIP() << "solo con gestor de ventanas";
    if (!fs::exists(TARVESK_BIN "/tarvesk")) GTEST_SKIP() << "tarvesk no construido";
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11 && x11->display());
    Display* d = x11->display();
    auto bloqueo = [d] {
        XkbStateRec e{};
        XkbGetState(d, XkbUseCoreKbd, &e);
        return (e.locked_mods & LockMask) != 0;
    };
    for (bool encendido : {false, true}) {
        SCOPED_TRACE(encendido ? "encendido" : "apagado");
        XkbLockModifiers(d, XkbUseCoreKbd, LockMask, encendido ? LockMask : 0);
        XSync(d, False);
        ASSERT_EQ(bloqueo(), encendido);
        Instalacion in;
        QProcess p;
        p.setProgram(QStringLiteral(TARVESK_BIN "/tarvesk"));
        p.setArguments({"--carpeta", QString::fromStdString(in.c.ruta().string())});
        p.start();
        // Past the start-up steps: the state is loaded and `fiscal` made anew,
        // the splash is up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(in.c / "fiscal.dbf"); }, 10000));
        QTest::qWait(1500);
        EXPECT_EQ(p.state(), QProcess::Running);
        EXPECT_EQ(bloqueo(), encendido);
        p.kill();
        p.waitForFinished(5000);
    }
    XkbLockModifiers(d, XkbUseCoreKbd, LockMask, 0);
    XSync(d, False);
}
#endif

}  // namespace
}  // namespace tarvesk::ui
