#pragma once
// The export of the Z records read: a table in our table format and an XLS
// workbook, both named by the export base name, in the destination folder.
#include <filesystem>
#include <string>
#include <vector>

#include "data/dbf.h"
#include "zreports/xls.h"
#include "zreports/zeta.h"

namespace tarvesk {

// The sheet: the field names as header row, then one row per record with the
// fields in the order of `campos`.
HojaXls hoja_de(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos);

// Writes carpeta/base.dbf (fields `campos`) and carpeta/base.xls, creating
// the folder when it is missing. False with the reason in Spanish.
bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos,
                   const std::filesystem::path& carpeta, const std::string& base,
                   std::string& error);
// The same from the records' field values (valores_de of each). `hecho`, when
// given, is the file of a table with the fields `campos` whose last records
// are `lote`: the export's table is copied from it, not encoded again.
bool exporta_valores(const dbf::Lote& lote, const std::vector<dbf::Campo>& campos,
                     const std::filesystem::path& carpeta, const std::string& base,
                     std::string& error, const dbf::Tabla::Archivo* hecho = nullptr);
// The same for the records of `registros` at `cuales`, in that order (`hecho`
// as above), the sheet made from their members rather than from their values.
bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<std::size_t>& cuales,
                   const std::vector<dbf::Campo>& campos, const std::filesystem::path& carpeta,
                   const std::string& base, std::string& error,
                   const dbf::Tabla::Archivo* hecho = nullptr);

}  // namespace tarvesk
