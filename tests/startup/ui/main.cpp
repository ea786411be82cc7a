// One application object for every window test, the program's own, so the
// global error dialog is there too; offscreen unless the caller chose another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "startup/ui/aplicacion.h"

namespace {

QtMessageHandler previo = nullptr;

// The offscreen platform's notes on raising and resizing windows would bury
// the tests' own output.
void mensajes(QtMsgType tipo, const QMessageLogContext& ctx, const QString& texto) {
    if (texto.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previo)
        previo(tipo, ctx, texto);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, ctx, texto)));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    previo = qInstallMessageHandler(mensajes);
    tarvesk::ui::AplicacionTarvesk app(argc, argv);
    return RUN_ALL_TESTS();
}
