// A damaged settings table at start: the desktop program's own notice names
// the file and the table engine's reason, then start-up goes on.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTimer>

#include "../../uikit/ui/pantalla.h"
#include "banco.h"
#include "startup/ui/programa.h"

namespace tarvesk::ui {
namespace {

TEST(TablaDanada, ElAvisoDelProgramaDiceElArchivoYElMotivo) {
    Instalacion in;
    in.ajusta("xsistema", {{"tiempo", 1LL}});
    const auto xsistema = in.c / "sistema/xsistema.dbf";
    std::string d = prueba::lee_archivo(xsistema);
    d[32 + 16 * 32 + 18] = '\x0c';  // SOMBRA N(1), the record's last byte, as autoincrement
    prueba::escribe_archivo(xsistema, d);

    QStringList textos;
    auto* vigia = new QTimer(qApp);
    QObject::connect(vigia, &QTimer::timeout, [&] {
        auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caja || caja->windowTitle() != "Aviso del Sistema") return;
        if (textos.isEmpty()) guarda_pantalla(caja, "tabla_danada");
        textos << caja->text();
        caja->accept();
    });
    vigia->start(0);
    RelojFalso reloj;
    Programa p(reloj, in.c.ruta(), sin_formularios);
    p.carga();
    delete vigia;

    const std::string ruta = xsistema.string();
    ASSERT_GE(textos.size(), 2) << textos.join("|").toStdString();
    EXPECT_EQ(textos[0].toStdString(), "Error abriendo el archivo: \n" + ruta + "\nEl archivo " +
                                           ruta +
                                           " est\u00e1 da\u00f1ado: el campo SOMBRA es "
                                           "autoincremental sin ser un entero de 4 bytes");
    EXPECT_EQ(textos[1].toStdString(), "Verifique sus Datos. Error abriendo el archivo: \n" + ruta);
    EXPECT_EQ(prueba::lee_archivo(xsistema), d);
}

}  // namespace
}  // namespace tarvesk::ui
