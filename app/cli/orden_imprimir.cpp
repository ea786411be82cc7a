// tarvesk-cli imprimir ARCHIVO: one document through the configured printer,
// with the printing run's progress on the terminal.
#include <cstdio>
#include <filesystem>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "comun/cp1252.h"
#include "monitor/espera_factura.h"
#include "monitor/permisos.h"
#include "monitor/reclamo.h"
#include "ordenes.h"
#include "printing/documento.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

void dice(const std::string& texto) {
    std::fprintf(stderr, "%s\n", para_terminal(texto).c_str());
}

// What the operator types to decide about a waiting document.
std::string para_decidir(const std::string& nombre) {
    return "Para decidir: tarvesk-cli vigilar --reimprimir " + nombre + "  (o --apartar " + nombre +
           ")";
}

// A document from outside the watched folder prints from a copy in the
// installation's externos/ folder. Were its journal kept beside the original,
// a run that stops inside it would leave the printer with a document open
// that the monitor never sees: the next invoice of the watched folder would
// go into it, and neither the monitor nor vigilar --reimprimir|--apartar
// could find it. Beside the copy, it holds the queue like any document of
// this station and the operator decides about it by name. The original is
// never touched. False, with the reason in `error`, when it cannot be copied.
bool copia_externa(const fs::path& original, const fs::path& copia, std::string& error) {
    if (fs::exists(reclamo_de(copia))) {
        error = "Ya hay un documento " + copia.filename().string() +
                " de fuera de la carpeta vigilada imprimiéndose o en espera de su decisión "_1252
                "en " +
                copia.parent_path().string();
        return false;
    }
    auto texto = lee_archivo(original);
    if (!texto) {
        error = "No se puede leer " + original.string();
        return false;
    }
    auto permisos = permisos_de(original);
    return crea_carpeta(copia.parent_path(), permisos, error) &&
           escribe_atomico(copia, *texto, permisos, error);
}

int imprimir(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    bool sin_pausas = false;
    Analisis a = analiza(
        {"imprimir",
         "ARCHIVO",
         1,
         1,
         "Imprime un documento fiscal en la impresora configurada. Uno de fuera de la\n"
         "carpeta vigilada se imprime desde una copia en externos/ de la instalación, donde\n"
         "espera la decisión del operador si la impresión no termina; el original no se toca.",
         {cli::carpeta(carpeta), bandera("sin-pausas", sin_pausas, "sin las pausas de la tira")}},
        args);
    if (!a.sigue) return a.salida;
    const std::string& archivo = a.posicionales[0];
    Puesto p(sin_pausas);
    if (!p.abre(carpeta)) return 1;
    // Like a monitor, the run holds fiscal and salida for itself: another run
    // on this installation meanwhile would mix its lines with this one's.
    p.e.swexclusivo = true;
    Reloj& reloj = p.r;
    std::string error;
    std::error_code ec;
    fs::path ruta = fs::absolute(archivo, ec);
    // A file of the watched folder is the billing program's: once printed it
    // goes, as the monitor would do; one from elsewhere is left as it was and
    // its copy goes instead.
    Patron patron = patron_de(p.e);
    bool vigilado = fs::equivalent(ruta.parent_path(), patron.carpeta, ec) &&
                    coincide(ruta.filename().string(), patron.nombre);
    fs::path externos = carpeta_externos(p.e);
    bool externo = !vigilado && !fs::equivalent(ruta.parent_path(), externos, ec);
    PantallaTexto pantalla(stdout, true);
    Monitor m(p.e, p.t, *p.sesion, reloj, p.avisos, pantalla);
    m.sin_pausas(p.sin_pausas);
    fs::path documento = externo ? externos / ruta.filename() : ruta;
    if (externo && m.pendientes().empty() && !copia_externa(ruta, documento, error)) {
        dice(error);
        return 1;
    }
    Tic t = m.imprime_archivo(documento, true, error);
    // A copy that ended neither printed, refused nor waiting is of no use.
    if (externo && !fs::exists(reclamo_de(documento))) fs::remove(documento, ec);
    const std::string nombre = documento.filename().string();
    switch (t) {
        case Tic::impreso:
            return 0;
        case Tic::sin_enviar:
            if (!error.empty()) dice(error);
            return 1;
        case Tic::en_espera:
            dice(error + ". Documentos en espera:");
            for (const auto& d : m.pendientes()) {
                std::string n = d.documento.filename().string();
                dice("  " + d.documento.string() + " (" + nombre_estado(d.estado) + "). " +
                     para_decidir(n));
            }
            return 1;
        case Tic::incompleto:
        case Tic::interrumpido:
            if (externo)
                dice("El documento espera en " + documento.string() + ", copia de " +
                     ruta.string() + " (que no se tocó)."_1252);
            dice(para_decidir(nombre));
            return 1;
        default:
            return 1;  // the run has told why
    }
}

const Orden orden{"imprimir", "ARCHIVO [--carpeta DIR]",
                  "imprime un documento en la impresora configurada", &imprimir};

}  // namespace

}  // namespace tarvesk::cli
