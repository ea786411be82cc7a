#pragma once
// The core's Windows-1252 bytes and Qt's Unicode meet only here.
#include <QString>
#include <string>
#include <string_view>

#include "comun/texto.h"

namespace tarvesk::ui {

// Windows-1252 to Qt; a lone CR (the core's line break) becomes a new line.
inline QString qs(std::string_view cp1252) {
    QString s = QString::fromStdString(utf8_de_1252(cp1252));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

inline std::string cp(const QString& s) {
    return cp1252_de_utf8(s.toStdString());
}

}  // namespace tarvesk::ui
