#pragma once
// Started outside an installation (a menu launcher starts in the home
// folder), the program says so in one dialog and offers to create one or
// to choose one; nothing is written until the user has decided.
#include <filesystem>

namespace tarvesk::ui {

// Whether `carpeta` is an installation folder (it holds origen/).
bool es_instalacion(const std::filesystem::path& carpeta);

// When the current folder is no installation: the dialog, then the chosen
// or new installation becomes the current folder. False when the user
// leaves, or the folder could not be made or entered (already told).
bool asegura_instalacion();

}  // namespace tarvesk::ui
