#pragma once
// How a printing run ended, and what the printer said at each row. One state
// per document; the run, the claim journal, the main window and the answer
// file for the billing program all speak of it in these terms.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk {

enum class EstadoDoc {
    impreso,             // every fiscal row accepted and the total answered
    impreso_con_avisos,  // printed and totalled; a comment or footer row was refused
    rechazado,           // refused before anything was sent
    incompleto,          // the printer refused a fiscal row (the opening included)
    interrumpido,        // the printer stopped answering, or the program died, after the opening
    apartado,            // the operator set it aside
};

// "impreso", "impreso_con_avisos" ... as the answer file and the journal write them.
const char* nombre_estado(EstadoDoc e);
std::optional<EstadoDoc> estado_de_nombre(std::string_view nombre);

// What one row's answer means for the document.
enum class Veredicto {
    aceptada,       // the printer did it
    rechazada,      // the printer (or the library's argument check) refused it
    sin_impresora,  // it did not reach the printer, or no answer came back
};

// One row as the printer answered it: the Dornix or PNP result text, or The
// Factory's result with its status and error.
struct Contestacion {
    Veredicto veredicto = Veredicto::aceptada;
    std::string texto;
};

// What a row does to the document on the printer.
enum class ClaseFila {
    apertura,    // opens the document (or carries its header)
    fiscal,      // changes its fiscal content: item, discount, payment, IGTF, total
    comentario,  // a comment or footer line inside it
    reporte,     // a report or reprint, outside any document
    otro,        // buffer steps and anything that does not reach paper
};

struct RespuestaFila {
    std::size_t fila = 0;  // from 1, in salida's order
    std::string linea;     // the row as salida records it
    ClaseFila clase = ClaseFila::otro;
    Contestacion respuesta;
};

// A line of the document the run or the check before it refused, and why.
struct Reparo {
    std::size_t linea = 0;  // from 1, in the file's order; 0 when it is not one line
    std::string texto;
    std::string motivo;
};

struct Resultado {
    // nullopt: nothing reached the printer before a document was opened; the
    // file waits, unlogged, for the printer to answer again.
    std::optional<EstadoDoc> estado;
    std::string mensaje;                    // the run's last status, for the operator
    std::vector<RespuestaFila> respuestas;  // every row performed, in order
    std::vector<Reparo> rechazos;           // what stopped or refused the document
    std::vector<Reparo> avisos;             // refused rows the document went on without
    bool abierto = false;                   // a document was opened on the printer by this run
    bool cancelado = false;                 // ... and cancelled after it stopped
    std::string numero;                     // the printer's number for the document, when it tells
    std::string registro;                   // the printer's registration, when it tells
};

}  // namespace tarvesk
