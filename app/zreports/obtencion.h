#pragma once
// Reading Z data out of the printer, without the window: the destination
// folder, the fetch pass that queues one Z memory download per number, and
// the parse pass that fills `zetas` through the active layout and exports.
//
//   ObtencionZ o(estado, tablas, avisos, reloj);
//   o.abre_destino();
//   if (o.obtiene(rango, familia)) { /* run the printing engine */ }
//   auto r = o.procesa(rango, familia, registro);
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comun/avisos.h"
#include "comun/cp1252.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/tablas.h"
#include "printing/familias.h"
#include "printing/grabadora.h"
#include "zreports/rango.h"
#include "zreports/trama.h"
#include "zreports/zeta.h"

namespace tarvesk {

// The installation setting (tarvesk.ini) that lets the desktop program's Z
// fetch run without the printing form's display pauses; off unless set.
inline constexpr const char* clave_zetas_sin_pausas = "zetas_sin_pausas";
bool zetas_sin_pausas(const Estado& e);

inline constexpr const char* msg_sin_datos = "No existen datos de Reportes Z a registrar...";
inline constexpr const char* msg_dornix_sin_lectura =
    "La lectura de los Reportes Z no está disponible para la familia de impresoras DORNIX."_1252;

struct ResultadoZ {
    std::vector<RegistroZ> leidos;  // as `zetas` holds them, the widened Z included
    std::string instantanea;        // name of the snapshot table, e.g. r45296
    std::string base;               // export base name; "" when nothing was exported
    bool exportado = false;
};

class ObtencionZ {
  public:
    ObtencionZ(Estado& estado, Tablas& tablas, Avisos& avisos, Reloj& reloj);

    // The destination folder as the text box shows it.
    const std::string& destino() const { return destino_; }
    // From "guardado.txt" in the working folder, else the default folder.
    void abre_destino();
    // Leaving the text box: empty becomes the default, a final "/" is added,
    // and the value is remembered in "guardado.txt".
    void sale_destino(const std::string& texto);
    std::string destino_por_omision() const;

    // Why the active layout cannot read this family's answers (missing,
    // empty, or without a single position), with what to do; "" when it can,
    // and the parse pass then reads through the layout as found here.
    std::string trama_inservible(const DescriptorFamilia& familia);

    // The fetch pass. True when `fiscal` holds one download line per number
    // and the printing engine is to run; each number's old answer file is
    // removed first, so a fetch that fails leaves that Z out.
    bool obtiene(const RangoZ& rango, const DescriptorFamilia& familia);
    // Its two halves, for a reader that fetches a long range part by part:
    // whether the range may be fetched (the refusal told), and the download
    // lines of the numbers `desde` to `hasta` alone.
    bool revisa(const RangoZ& rango, const DescriptorFamilia& familia);
    bool obtiene_tramo(int desde, int hasta, const DescriptorFamilia& familia);

    // The parse pass, after the printing engine has run. The snapshot table
    // is the desktop form's record of the pass; a reader without it passes false.
    ResultadoZ procesa(const RangoZ& rango, const DescriptorFamilia& familia,
                       const std::string& maquina, bool con_instantanea = true);
    // The answers this pass's printing runs wrote, as they wrote them: the
    // parse pass takes those as they are, leaves out those that could not be
    // written, and reads from the folder only the answers it was not given.
    void recibe(RespuestasGrabadas grabadas) { grabadas_ = std::move(grabadas); }
    // For a reader whose runs hand every answer they write to recibe(): an
    // answer not handed over was not written by the pass and is left out
    // unread, and an old answer file is not stamped before the runs.
    void solo_entregadas() { solo_entregadas_ = true; }
    // For a reader that holds fiscal for itself and left it as it was at
    // start: each part's lines are written into it whole (escribe_fiscal).
    void fiscal_entera() { fiscal_entera_ = true; }

  private:
    std::filesystem::path trabajo() const { return tablas_.carpeta_trabajo(); }
    // What an answer file looked like before this pass: one still so was not
    // written by it and is left out.
    struct Sello {
        std::uint64_t inodo = 0, largo = 0;
        std::int64_t cambio_ns = 0, estado_ns = 0;
        bool operator==(const Sello&) const = default;
    };
    static Sello sello_de(const struct stat& st);
    // An answer's text and what it looked like as it was read.
    static std::optional<std::pair<Sello, std::string>> lee_respuesta(
        const std::filesystem::path& ruta);
    std::map<int, Sello> anteriores_;
    // The layout trama_inservible() found usable, as it read it.
    struct TramaRevisada {
        std::string nombre;
        std::vector<RegistroTrama> trama;
    };
    std::optional<TramaRevisada> revisada_;
    RespuestasGrabadas grabadas_;
    bool solo_entregadas_ = false;
    bool fiscal_entera_ = false;

    bool lee_respuestas(const RangoZ& rango, const DescriptorFamilia& familia,
                        const std::string& maquina, ResultadoZ& r);
    void aviso(const std::string& texto, Icono icono = Icono::informacion);

    Estado& e_;
    Tablas& tablas_;
    Avisos& avisos_;
    Reloj& reloj_;
    std::string destino_;
};

}  // namespace tarvesk
