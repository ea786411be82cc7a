#pragma once
// What the main window shows of the printer and of the documents at every
// tick: whether the printer answers (and since when it does not, and what
// the monitor does about it), and how many documents wait in the folder,
// wait for the operator, or were refused. Also the list the operator's form
// shows. The window only shows these; the monitor decides.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comun/estado.h"
#include "comun/reloj.h"
#include "monitor/espera_factura.h"
#include "printing/resultado.h"

namespace tarvesk {

enum class EnLinea { sin_verificar, en_linea, sin_respuesta };

// One document that needs the operator: unfinished (interrumpido,
// incompleto) and still in the watched folder, or refused and moved to
// rechazados/.
struct DocumentoOperador {
    std::string nombre;  // the file's name
    EstadoDoc estado = EstadoDoc::interrumpido;
    std::string desde;           // when it stopped, "YYYY-MM-DD HH:MM:SS"
    std::string que_paso;        // what the operator was told
    std::string impresora;       // the printer's answer that stopped it, when there was one
    std::filesystem::path ruta;  // where the file is now
    // Its refused lines as its answer file keeps them: for a refused file
    // every line the check turned down, for an incomplete one the line whose
    // row the printer refused.
    std::vector<Reparo> rechazos;
};

struct Tablero {
    EnLinea linea = EnLinea::sin_verificar;
    std::string desde;   // when it stopped answering, "hh:mm am"
    std::string accion;  // what the monitor does meanwhile
    std::size_t en_cola = 0, interrumpidos = 0, incompletos = 0, rechazados = 0;

    // "Estado: ..." and what follows, then the counts (Windows-1252).
    std::string estado() const;
    std::string cuentas() const;
};

// The printer as the ticks found it.
class VigiaImpresora {
  public:
    void verificada(bool en_linea, Reloj::Instante cuando);
    void tic(Tic t, Reloj::Instante cuando);
    EnLinea linea() const { return linea_; }

    Tablero tablero(Monitor& m, const Estado& e, int segundos_ciclo) const;
    // The same from the list documentos_operador() gave, read once a poll.
    Tablero tablero(const std::vector<DocumentoOperador>& documentos, const Estado& e,
                    int segundos_ciclo) const;

  private:
    void cambia(EnLinea l, Reloj::Instante cuando);
    EnLinea linea_ = EnLinea::sin_verificar;
    std::optional<Reloj::Instante> desde_;
};

// The unfinished documents of this station, then the refused files of the
// watched folder (newest first).
std::vector<DocumentoOperador> documentos_operador(Monitor& m, const Estado& e);

// The "mensaje" and "impresora" of an answer file, as Windows-1252 text;
// blank when the file or the field is missing.
std::string campo_respuesta(const std::filesystem::path& respuesta, const std::string& campo);
// The "rechazos" or "avisos" of an answer file; what a damaged file still
// holds whole, none when it is missing.
std::vector<Reparo> reparos_respuesta(const std::filesystem::path& respuesta,
                                      const std::string& campo);

}  // namespace tarvesk
