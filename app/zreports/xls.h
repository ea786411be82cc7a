#pragma once
// An Excel 97-2003 (BIFF8) workbook of one sheet: text, amounts and dates,
// which every current spreadsheet program opens without a warning.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvesk {

class HojaXls {
  public:
    struct Celda {
        enum class Tipo : uint8_t { texto, numero, fecha } tipo;
        uint16_t columna;
        double numero;      // amount, or the date as a day serial
        std::string texto;  // Windows-1252
    };

    // Cells of one row are added left to right, rows top to bottom.
    void nueva_fila();
    void reserva(std::size_t filas);  // room for this many rows, as a hint
    void texto(std::string cp1252);
    void numero(double v);  // shown with two decimals
    void fecha(int anio, int mes, int dia);
    void salta();  // leaves the next cell empty

    const std::vector<std::vector<Celda>>& filas() const { return filas_; }

  private:
    std::vector<std::vector<Celda>> filas_;
    uint16_t columna_ = 0;
};

// The file's bytes; nullopt when the sheet exceeds the format's limits
// (65,536 rows, 256 columns) or the container's.
std::optional<std::string> libro_xls(const HojaXls& hoja, const std::string& nombre_hoja);

// Writes the workbook; false with a Spanish reason in `error`.
bool escribe_xls(const std::filesystem::path& archivo, const HojaXls& hoja,
                 const std::string& nombre_hoja, std::string& error);

}  // namespace tarvesk
