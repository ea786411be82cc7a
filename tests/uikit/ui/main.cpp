// One QApplication for every window test, on the offscreen platform unless
// the caller chose another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "uikit/ui/traducciones.h"

namespace {

// The offscreen platform says it cannot raise or resize windows by hint;
// those lines would bury the tests' own output.
QtMessageHandler previo = nullptr;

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
    QApplication app(argc, argv);
    tarvesk::ui::carga_traducciones_qt(app);
    return RUN_ALL_TESTS();
}
