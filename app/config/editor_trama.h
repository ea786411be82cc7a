#pragma once
// The Z layout editor without its window: choosing or creating the active
// layout, a sample Z answer, finding a known value in it, assigning that
// place to a value, and what every value reads from the sample.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "comun/estado.h"
#include "data/tablas.h"
#include "zreports/trama.h"

namespace tarvesk {

// A layout name as stored: capitals and digits only, at most 15 characters.
std::string limpia_nombre_trama(std::string_view entrada);
// The layouts of a folder: "ztrama*.dbf" without regard to case, the suffix
// in capitals, sorted; the template itself is not listed.
std::vector<std::string> nombres_trama(const std::filesystem::path& carpeta);
// What "Valor" keeps: its digits.
std::string solo_digitos(std::string_view texto);
// Where `valor` stands in `muestra`: in a sample with commas, the first field
// equal to it (blanks around fields ignored); otherwise the 1-based position
// of the value padded on the left with "0" to max(its length, `longitud`).
// 0 when it is not found.
int busca_en_muestra(std::string_view muestra, std::string_view valor, int longitud);
// What the value of `r` reads from a sample, as the grids show it: dates
// DD/MM/YY, amounts right-aligned in 18 characters with 2 decimals.
std::string resultado_de(std::string_view muestra, const RegistroTrama& r);

class EditorTrama {
  public:
    EditorTrama(Estado& estado, Tablas& tablas);

    // Fills the name list; the entry of `c_latrama` is selected, or the first.
    void llena_lista();
    const std::vector<std::string>& nombres() const { return nombres_; }
    const std::string& activa() const { return activa_; }

    enum class Eleccion { rechazada, ignorada, activada, creada };
    // Leaving the name list. An empty entry is refused (the focus stays); one
    // with no letter or digit is ignored. A missing layout is created from the
    // template with its records. The layout made active is stored in
    // `ximpresora.ntrama` at once.
    Eleccion sale_nombre(const std::string& entrada);

    // The sample file chosen; an empty path (picker cancelled) empties it.
    void elige_muestra(const std::filesystem::path& archivo);
    const std::string& muestra() const { return muestra_; }

    // "Buscar Ubicación en la Trama": the place found, kept for assigning.
    // Nothing happens while the sample is empty.
    int busca(const std::string& valor, int longitud);
    int ubicacion() const { return ubicacion_; }
    // "Asignar Valores al Campo Seleccionado" to record `registro` (from 1):
    // `vector` in a sample with commas, else `inicio` and `largo`. Nothing
    // happens while the place found is 0.
    void asigna(int registro, int longitud);

    // Every `resultado` recomputed from the sample file read again.
    void actualiza();
    // Every position back to its initial `oinicio`, `olargo`, `ovector`.
    void repone();
    // The length of every numeric record.
    void cambia_longitud(int largo);

    // The active layout's records as the grids show them.
    std::vector<RegistroTrama> registros();
    // Records (from 1) of the numeric values, for the "Campo" list.
    std::vector<int> numericos();
    // The numeric-length spinner's start: the first numeric record's length, else 13.
    int longitud_inicial();

  private:
    std::string tabla() const { return "ztrama" + activa_; }
    bool abre();
    void activa(const std::string& nombre);
    bool crea(const std::string& nombre);
    template <class F>
    void cada_registro(F&& f);

    Estado& e_;
    Tablas& t_;
    std::vector<std::string> nombres_;
    std::string activa_;
    std::filesystem::path archivo_muestra_;
    std::string muestra_;
    int ubicacion_ = 0;
};

}  // namespace tarvesk
