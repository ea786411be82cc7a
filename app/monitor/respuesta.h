#pragma once
// The answer file the billing program reads for every document taken from
// the watched folder: "respuestas/NAME.json" beside the folder's files, one
// JSON object, written atomically before the document's file goes and
// replaced by any later decision on it.
#include <filesystem>
#include <string>
#include <vector>

#include "printing/resultado.h"

namespace tarvesk {

inline constexpr const char* carpeta_respuestas = "respuestas";
inline constexpr const char* carpeta_rechazados = "rechazados";
inline constexpr const char* carpeta_apartados = "apartados";

struct RespuestaDoc {
    std::string documento;  // the file's name in the watched folder
    EstadoDoc estado = EstadoDoc::impreso;
    std::string tipo;       // factura, devolucion, reporte_z, reporte_x, reimpresion_z, otro
    std::string numero;     // the printer's number for it, where the family tells
    std::string registro;   // the printer's registration, where the family tells
    std::string fecha;      // "YYYY-MM-DD HH:MM:SS", this station's time
    std::string mensaje;    // what the operator was shown
    std::string impresora;  // the printer's answer to the row that stopped it
    bool anulado = false;   // a document left open on the printer was cancelled
    std::vector<Reparo> rechazos, avisos;
};

// The document's kind from its text.
std::string tipo_documento(const std::string& texto);

std::filesystem::path ruta_respuesta(const std::filesystem::path& documento);
std::string json_respuesta(const RespuestaDoc& r);

// Writes the answer of `documento` with the document's owner and mode (its
// journal's, when the document is gone).
bool escribe_respuesta(const std::filesystem::path& documento, const RespuestaDoc& r,
                       std::string& error);
// The same with the answer's JSON already made.
bool escribe_respuesta(const std::filesystem::path& documento, const std::string& json,
                       std::string& error);

// Removes the answer a finished document of this name left, and syncs its
// folder: a new document of the same name is being taken, and the old answer
// must not speak for it. True when none is left (or none was there).
bool quita_respuesta(const std::filesystem::path& documento, std::string& error);

// The answer as a run left it.
RespuestaDoc respuesta_de(const std::filesystem::path& documento, const std::string& texto,
                          const Resultado& r, const std::string& fecha);

}  // namespace tarvesk
