#pragma once
// What a command row does to the document on the printer, read from the
// operation and, for The Factory, from its command text.
#include "printing/fila.h"
#include "printing/resultado.h"

namespace tarvesk {

ClaseFila clase_de(const Fila& f);

}  // namespace tarvesk
