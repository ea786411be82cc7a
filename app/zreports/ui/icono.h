#pragma once
// Pictures of the Z and settings forms, drawn at run time: a sheet of
// paper with a letter or sign on it.
#include <QColor>
#include <QPixmap>
#include <QString>

namespace tarvesk::ui {

QPixmap icono_hoja(int lado, const QString& signo, const QColor& color);

}  // namespace tarvesk::ui
