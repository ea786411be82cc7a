#pragma once
// The fields of every table of the system and the records its pristine copy
// ships with. origen/ is written from these definitions (crea_origen).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/dbf.h"

namespace tarvesk {

struct Esquema {
    std::string nombre;  // bare table name, lower case
    std::vector<dbf::Campo> campos;
    std::vector<dbf::Valores> registros;  // records of the pristine copy
    bool transitoria = false;             // created by the program; no pristine copy
};

// Every table: xsistema ximpresora xcontrol zestacion usuario fiscal salida
// rreporte contador zzeta ztrama u_factura u_devolucion calculadora.
const std::vector<Esquema>& esquemas();
// The schema of a table by name (case-insensitive); nullptr when unknown.
const Esquema* esquema(std::string_view nombre);
// The fields of a table by name; throws std::out_of_range when unknown.
const std::vector<dbf::Campo>& campos_de(std::string_view nombre);

// The 22 values of a Z layout, in record order (record k describes value k).
extern const std::array<std::string_view, 22> valores_trama;

// Writes the pristine copy of every non-transient table into `carpeta`
// (created when missing), replacing what is there. False with the reason.
bool crea_origen(const std::filesystem::path& carpeta, std::string& error);

}  // namespace tarvesk
