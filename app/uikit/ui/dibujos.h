#pragma once
// The kit's pictures, drawn at run time so the program carries no image files.
#include <QPixmap>

namespace tarvesk::ui::dibujo {

QPixmap informacion(int lado);  // round blue "i"
QPixmap calculadora(int lado);
QPixmap papelera(int lado);
QPixmap soporte(int lado);  // headset
QPixmap salida(int lado);   // door with an arrow

}  // namespace tarvesk::ui::dibujo
