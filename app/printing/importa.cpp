/*
 * Turns a document's text into rows of table `fiscal`, one per line. importa_fiscal reads the
 * file, has lineas_documento convert and check the text, and passes the lines to llena_fiscal. A
 * refusal does not stop the load: the lines are stored all the same and the reason travels
 * separately, so a true result does not mean the document was accepted.
 */
#include "printing/importa.h"

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/documento.h"

namespace tarvesk {

namespace {

std::vector<dbf::Valores> filas_de(const std::vector<std::string>& lineas) {
    std::vector<dbf::Valores> filas;
    filas.reserve(lineas.size());
    for (const auto& l : lineas) filas.push_back({{"linea", l}});
    return filas;
}

}  // namespace

bool llena_fiscal(Tablas& t, const std::vector<std::string>& lineas) {
    if (!t.abrir("fiscal")) return false;
    auto& fiscal = t.actual();
    bool ok = true;
    // The result goes to `ok` as well as to recorre, so the append below is skipped when `ok` ends
    // up false.
    fiscal.recorre([&](dbf::Tabla& f) { return ok = f.borra(); });
    return ok && fiscal.agrega_lote(filas_de(lineas));
}

bool escribe_fiscal(Tablas& t, const std::vector<std::string>& lineas, std::string& motivo) {
    return t.crea("fiscal", campos_de("fiscal"), filas_de(lineas), motivo);
}

std::vector<std::string> lineas_documento(const Estado& e, std::string_view texto,
                                          std::optional<Reparo>& rechazo) {
    rechazo.reset();
    Limites max = limites_documento(e);
    std::vector<std::string> lineas;
    if (texto.size() > max.bytes) {
        // Never split a file of megabytes into rows: the first lines show what it was.
        lineas = lineas_de(texto.substr(0, max.bytes));
        rechazo = Reparo{0, "",
                         "el documento tiene " + std::to_string(texto.size()) +
                             " bytes; un documento fiscal no pasa de " + std::to_string(max.bytes) +
                             " (documento_max_bytes en tarvesk.ini)"};
    } else {
        // texto_1252 yields nothing when a character cannot be converted; the refusal is then
        // built from `linea`, counted from 1, and `caracter`.
        std::size_t linea = 0;
        std::string caracter;
        if (auto t = texto_1252(texto, linea, caracter)) {
            lineas = lineas_de(*t);
        } else {
            lineas = lineas_de(texto);
            std::string l = linea <= lineas.size() ? lineas[linea - 1] : "";
            rechazo = Reparo{linea, cp1252_de_utf8(l),
                             "el carácter "_1252 + cp1252_de_utf8(caracter) + " (" + caracter +
                                 ") no existe en la codificación de la impresora "_1252
                                 "(Windows-1252)"};
        }
        // An encoding refusal is kept, not replaced by this one. The count is taken before the cut
        // below: with a limit of 3, a text of 5 lines is reported as 5 and returned as 3.
        if (!rechazo && lineas.size() > max.lineas)
            rechazo =
                Reparo{0, "",
                       "el documento tiene " + std::to_string(lineas.size()) +
                           " líneas; un documento fiscal no pasa de "_1252 +
                           std::to_string(max.lineas) + " (documento_max_lineas en tarvesk.ini)"};
    }
    // Needed for the byte-limited text too, which can still hold too many short lines.
    if (lineas.size() > max.lineas) lineas.resize(max.lineas);
    return lineas;
}

bool importa_fiscal(Tablas& t, const std::filesystem::path& archivo, std::string& error,
                    std::optional<Reparo>* rechazo) {
    auto texto = lee_archivo(archivo);
    if (!texto) {
        error = "Error de lectura del Archivo Fiscal: " + archivo.string();
        return false;
    }
    std::optional<Reparo> propio;
    if (!llena_fiscal(t, lineas_documento(t.estado(), *texto, propio))) {
        dbf::Tabla* f = t.tabla("fiscal");
        error = f ? f->error() : "Error abriendo el archivo: fiscal";
        return false;
    }
    // Reached only once the rows are written; on the failures above, the caller's `rechazo` keeps
    // its earlier value.
    if (rechazo) *rechazo = std::move(propio);
    return true;
}

}  // namespace tarvesk
