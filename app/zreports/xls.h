#pragma once
// An Excel 97-2003 (BIFF8) workbook of one sheet: text, amounts and dates,
// which every current spreadsheet program opens without a warning.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk {

class HojaXls {
  public:
    struct Celda {
        enum class Tipo : uint8_t { texto, numero, fecha } tipo;
        uint16_t columna;
        uint32_t fila;
        double numero;                  // amount, or the date as a day serial
        uint32_t desde = 0, largo = 0;  // where its text is in the sheet's texts
    };

    // Cells of one row are added left to right, rows top to bottom.
    void nueva_fila();
    void reserva(std::size_t filas, std::size_t celdas = 0);  // room, as a hint
    void texto(std::string_view cp1252);
    void numero(double v);  // shown with two decimals
    void fecha(int anio, int mes, int dia);
    void salta();  // leaves the next cell empty

    std::size_t filas() const { return filas_; }
    // Every cell, row by row and left to right in each.
    const std::vector<Celda>& celdas() const { return celdas_; }
    std::string_view texto_de(const Celda& c) const {
        return std::string_view(textos_).substr(c.desde, c.largo);
    }

  private:
    Celda& nueva(Celda::Tipo tipo, double numero);

    std::vector<Celda> celdas_;
    std::string textos_;  // Windows-1252, one after another
    std::size_t filas_ = 0;
    uint16_t columna_ = 0;
};

// The file's bytes; nullopt when the sheet exceeds the format's limits
// (65,536 rows, 256 columns) or the container's.
std::optional<std::string> libro_xls(const HojaXls& hoja, const std::string& nombre_hoja);

// Writes the workbook; false with a Spanish reason in `error`.
bool escribe_xls(const std::filesystem::path& archivo, const HojaXls& hoja,
                 const std::string& nombre_hoja, std::string& error);

}  // namespace tarvesk
