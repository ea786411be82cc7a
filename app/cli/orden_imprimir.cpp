// tarvesk-cli imprimir ARCHIVO: one document through the configured printer,
// with the printing run's progress on the terminal.
#include <cstdio>
#include <filesystem>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "monitor/espera_factura.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

int imprimir(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    bool sin_pausas = false;
    Analisis a = analiza(
        {"imprimir",
         "ARCHIVO",
         1,
         1,
         "Imprime un documento fiscal en la impresora configurada.",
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
    // goes, as the monitor would do; one from elsewhere is left as it was.
    Patron patron = patron_de(p.e);
    bool recoger = fs::equivalent(ruta.parent_path(), patron.carpeta, ec) &&
                   coincide(ruta.filename().string(), patron.nombre);
    PantallaTexto pantalla(stdout, true);
    Monitor m(p.e, p.t, *p.sesion, reloj, p.avisos, pantalla);
    m.sin_pausas(p.sin_pausas);
    switch (m.imprime_archivo(ruta, recoger, error)) {
        case Tic::impreso:
            return 0;
        case Tic::sin_enviar:
            if (!error.empty()) std::fprintf(stderr, "%s\n", para_terminal(error).c_str());
            return 1;
        default:
            return 1;  // the run has told why
    }
}

const Orden orden{"imprimir", "ARCHIVO [--carpeta DIR]",
                  "imprime un documento en la impresora configurada", &imprimir};

}  // namespace

}  // namespace tarvesk::cli
