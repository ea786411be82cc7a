#include "traducciones.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

namespace tarvesk::ui {

bool carga_traducciones_qt(QCoreApplication& app) {
    auto* t = new QTranslator(&app);
    const QString carpeta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Venezuela), QStringLiteral("qtbase"),
                 QStringLiteral("_"), carpeta)) {
        std::fprintf(stderr, "Traducciones de Qt no instaladas en %s\n", qPrintable(carpeta));
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

}  // namespace tarvesk::ui
