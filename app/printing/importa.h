#pragma once
// Loading a document into table `fiscal`, as the monitor does once it has
// taken a file: every earlier row marked deleted, then one row per line.
#include <filesystem>
#include <string>
#include <vector>

#include "data/tablas.h"

namespace tarvesk {

// Marks every visible row of `fiscal` deleted and appends `lineas` (cut to
// the field's 200 characters by the table). False when the table could not be
// opened (already reported) or a write failed.
bool llena_fiscal(Tablas& t, const std::vector<std::string>& lineas);

// The file's lines into `fiscal`. False, with the reason in `error`, when the
// file cannot be read or the table written.
bool importa_fiscal(Tablas& t, const std::filesystem::path& archivo, std::string& error);

}  // namespace tarvesk
