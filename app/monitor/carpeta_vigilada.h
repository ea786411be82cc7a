#pragma once
// A watched pattern whose folder does not exist can never receive a
// document: the monitor would wait forever with nothing to say. This tells
// the operator in plain words, on the main window and in the parameters form.
#include <optional>
#include <string>

#include "comun/estado.h"

namespace tarvesk {

// The notice (Windows-1252) when the folder of `c_archifis` (relative ones
// in the working folder) is not an existing folder; nullopt when it is.
std::optional<std::string> carpeta_vigilada_ausente(const Estado& e);

// The same for a value typed into "Archivo Fiscal:" and not yet loaded.
std::optional<std::string> carpeta_vigilada_ausente(const Estado& e, const std::string& archifis);

}  // namespace tarvesk
