#pragma once
// Fiscal document lines: reading a document file, fields, normalisation and
// the nine line kinds. Text is Windows-1252 bytes throughout.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk {

// A line of `fiscal` keeps this many characters; the rest is lost at import.
inline constexpr std::size_t ancho_linea = 200;

// The text after the first `etiqueta` in `texto`, up to the first `fin` after
// it or the end; "" when the tag does not occur.
std::string f_saca(std::string_view etiqueta, std::string_view texto, char fin = '>');
// The same, lent out of `texto`.
std::string_view saca_vista(std::string_view etiqueta, std::string_view texto, char fin = '>');

// Trim, Windows-1252 capitals, the six byte replacements, commas to periods.
std::string normaliza(std::string_view linea);

enum class Clase {
    nada,
    factura,
    devolucion,
    renglon,
    informacion,
    cierre,
    reporte_z,
    reporte_x,
    reimpresion_z,
    memoria_z,
};

// The kind of a normalised line, first match in the kinds' order.
Clase reconoce(std::string_view normalizada);

enum class Impuesto { exento, ordinario, reducido, lujo, percibido };
Impuesto impuesto_de(std::string_view renglon);

// A closing line may carry both closings; each family decides which wins.
enum class Cierre { fin, divisas };
Cierre cierre_de(std::string_view linea, bool divisas_gana);

// Z reprints come by number or by date.
bool reimpresion_por_numero(std::string_view linea);

// The lines of a document file's text: split at CR LF (a bare LF or CR also
// ends a line), each cut to `ancho_linea` characters.
std::vector<std::string> lineas_de(std::string_view texto);
// The same lines one by one, none kept; `f` returns false to stop.
template <class F>
void por_linea(std::string_view texto, F&& f) {
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t fin = i;
        while (fin < texto.size() && texto[fin] != '\r' && texto[fin] != '\n') ++fin;
        if (!f(texto.substr(i, std::min(fin - i, ancho_linea)))) return;
        i = fin;
        if (i < texto.size() && texto[i] == '\r') ++i;
        if (i < texto.size() && texto[i] == '\n') ++i;
    }
}

// A document file's bytes as the printer takes them: a UTF-8 byte-order mark
// is dropped, and a text that is valid UTF-8 holding multi-byte characters is
// converted to Windows-1252; any other text stays as it is. nullopt when such
// a text holds a character Windows-1252 has no place for: its line (from 1)
// and the character itself (UTF-8) in `linea` and `caracter`.
std::optional<std::string> texto_1252(std::string_view bytes, std::size_t& linea,
                                      std::string& caracter);

// The whole file; nullopt when it cannot be read.
std::optional<std::string> lee_archivo(const std::filesystem::path& ruta);

// The marker a complete document carries, whatever its letter case.
bool completo(std::string_view texto, bool contribuye);

// A number as the document gives it: leading blanks, a sign, digits and one
// decimal point; reading stops at the first other character. "" or text is 0.
double valor(std::string_view texto);

}  // namespace tarvesk
