#pragma once
// Command rows shown to people outside the program (tarvesk-cli traducir):
// Windows-1252 bytes decoded to UTF-8.
#include <string>

#include "printing/fila.h"
#include "printing/verificacion.h"

namespace tarvesk {

// linea, display text and source, tab-separated; the display's CR as " / ".
std::string texto_de(const Fila& f);

// A Windows-1252 text as a JSON string (UTF-8, escaped, in quotes).
std::string cadena_json(const std::string& cp1252);

// One JSON object: paso, operacion, argumentos, linea, imprime, recibe.
std::string json_de(const Fila& f);

// One JSON object for a refusal or a warning of the check before paper:
// {"rechazo"|"aviso": {"linea": N, "texto": ..., "motivo": ...}}.
std::string json_de(const Reparo& r, bool rechazo);

}  // namespace tarvesk
