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
#include <X11/Xatom.h>
#endif

namespace tarvesk::ui {
namespace {

namespace fs = std::filesystem;

#ifdef TARVESK_X11
// Whether the window manager lists a window of process `pid`: its start-up
// steps are behind it once its first window is up.
bool tiene_ventana(Display* d, qint64 pid) {
    auto lee = [d](Window w, const char* nombre, Atom tipo, unsigned long& n) -> unsigned char* {
        Atom real;
        int formato;
        unsigned long resto;
        unsigned char* datos = nullptr;
        if (XGetWindowProperty(d, w, XInternAtom(d, nombre, False), 0, 4096, False, tipo, &real,
                               &formato, &n, &resto, &datos) != Success)
            return nullptr;
        return datos;
    };
    unsigned long n = 0;
    unsigned char* lista = lee(DefaultRootWindow(d), "_NET_CLIENT_LIST", XA_WINDOW, n);
    bool hay = false;
    for (unsigned long i = 0; lista && i < n && !hay; ++i) {
        unsigned long m = 0;
        unsigned char* p = lee(reinterpret_cast<Window*>(lista)[i], "_NET_WM_PID", XA_CARDINAL, m);
        hay = p && m == 1 && static_cast<qint64>(*reinterpret_cast<unsigned long*>(p)) == pid;
        if (p) XFree(p);
    }
    if (lista) XFree(lista);
    return hay;
}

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
        // and its first window is up.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fs::exists(in.c / "fiscal.dbf"); }, 20000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return tiene_ventana(d, p.processId()); }, 20000));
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
