#pragma once
// Loading a document into table `fiscal`, as the monitor does once it has
// taken a file: every earlier row marked deleted, then one row per line.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/tablas.h"
#include "printing/verificacion.h"

namespace tarvesk {

// Marks every visible row of `fiscal` deleted and appends `lineas` (cut to
// the field's 200 characters by the table). False when the table could not be
// opened (already reported) or a write failed.
bool llena_fiscal(Tablas& t, const std::vector<std::string>& lineas);
// `fiscal` made anew holding one row per line, in one write over the old
// file: what it held goes, deleted rows too. For a caller that holds the
// table for itself and never emptied it first (an emptied file frees its
// blocks, and a disk that discards at once makes the caller wait for it).
// False as llena_fiscal; a row that does not fit leaves it empty, with the
// reason in `motivo`.
bool escribe_fiscal(Tablas& t, const std::vector<std::string>& lineas, std::string& motivo);

// The lines of a document file's text in the printer's encoding (see
// texto_1252). A document no fiscal document can be (over the size limits),
// or holding a character the printer has no place for, is refused: the
// reason goes to `rechazo`, and the lines are those of the text as it
// stands, no more than the line limit.
std::vector<std::string> lineas_documento(const Estado& e, std::string_view texto,
                                          std::optional<Reparo>& rechazo);

// The file's lines into `fiscal`. False, with the reason in `error`, when the
// file cannot be read or the table written; a refused document's reason goes
// to `rechazo` when given.
bool importa_fiscal(Tablas& t, const std::filesystem::path& archivo, std::string& error,
                    std::optional<Reparo>* rechazo = nullptr);

}  // namespace tarvesk
