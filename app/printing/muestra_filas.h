#pragma once
// Command rows shown to people outside the program (tarvesk-cli traducir):
// Windows-1252 bytes decoded to UTF-8.
#include <string>

#include "printing/fila.h"

namespace tarvesk {

// linea, display text and source, tab-separated; the display's CR as " / ".
std::string texto_de(const Fila& f);

// One JSON object: paso, operacion, argumentos, linea, imprime, recibe.
std::string json_de(const Fila& f);

}  // namespace tarvesk
