#pragma once
// Loading the run's global state at start: the folders, the printer, system,
// station and company settings. The windows of the start-up stages live in ui/.
#include <filesystem>
#include <string>
#include <string_view>

#include "comun/estado.h"
#include "data/tablas.h"

namespace tarvesk {

// Folder globals from the working folder (zubica, c_micarpeta, c_carpeta,
// zudat, zuayu; the drive globals stay "").
void carpetas_de(Estado& e, const std::filesystem::path& trabajo);
// The run-wide conventions. Numbers and dates are locale-free in the core, so
// this only puts the tables' state back to none open.
void los_sets(Estado& e, Tablas& t);
// Defaults, company, printer and system settings, a new empty `fiscal`, the
// station settings and the company again from the station's base folder.
// With `fiscal_del_llamador`, `fiscal` is left as it is: the caller writes it
// whole before anything reads it (see escribe_fiscal), and emptying it here
// would only free its blocks for that write to take them again.
void Inicio(Estado& e, Tablas& t, bool fiscal_del_llamador = false);
// Station settings from zestacion (working folder): c_estacion, c_carpeta,
// zudat, c_eldisco, c_numesta, c_nomesta. A missing zestacion leaves them.
void la_estacion(Estado& e, Tablas& t);
// jreg_emp from jnum_emp.
void la_empresa(Estado& e);
// Printer globals from the open alias `ximpresora`, system globals from
// `xsistema` (rewriting a colaimpre of 0 as 1). Also used to reload them.
void lee_impresora(Estado& e, Tablas& t);
void lee_sistema(Estado& e, Tablas& t);
// Company globals from the current record of the open alias `xcontrol`.
bool datos_empresa(Estado& e, Tablas& t);

// The last 9 characters of a RIF without its hyphens, trimmed.
std::string num_rif(std::string_view rif);
// The family name of a printer model code: "PNP", "THE FACTORY" or "DORNIX".
std::string nombre_familia(std::string_view modelo);

}  // namespace tarvesk
