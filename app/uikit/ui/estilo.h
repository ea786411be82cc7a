#pragma once
// The program's palette, defined once for every window.
#include <QColor>
#include <QString>

namespace tarvesk::ui::color {

inline const QColor barra{0x23, 0x3a, 0x56};       // title bars
inline const QColor barra_azul{0x1d, 0x5f, 0xc2};  // the plain message's title bar
inline const QColor inactiva{0x8c, 0x94, 0x9e};    // a title bar while its window is not active
inline const QColor fondo{0xf3, 0xf5, 0xf8};
inline const QColor panel{0xff, 0xff, 0xff};
inline const QColor borde{0x9a, 0xa8, 0xb8};
inline const QColor texto{0x1f, 0x29, 0x33};
inline const QColor si{0x2e, 0x9d, 0x4f};
inline const QColor no{0xa4, 0xab, 0xb3};
inline const QColor resalte{0xf0, 0xa2, 0x2b};

}  // namespace tarvesk::ui::color

namespace tarvesk::ui {

// Style sheet every kit window applies to itself.
QString estilo_kit();

}  // namespace tarvesk::ui
