// tarvesk-cli imprimir ARCHIVO: one document through the configured printer,
// with the printing run's progress on the terminal.
#include <cstdio>
#include <filesystem>

#include "monitor/espera_factura.h"
#include "monitor/puesto.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

int uso() {
    std::fprintf(stderr, "Uso: tarvesk-cli imprimir ARCHIVO [--carpeta DIR] [--sin-pausas]\n");
    return 2;
}

int imprimir(const std::vector<std::string>& args) {
    std::string archivo, carpeta = ".";
    bool sin_pausas = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--carpeta" && i + 1 < args.size())
            carpeta = args[++i];
        else if (args[i] == "--sin-pausas")
            sin_pausas = true;
        else if (archivo.empty() && args[i].rfind("--", 0) != 0)
            archivo = args[i];
        else
            return uso();
    }
    if (archivo.empty()) return uso();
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
