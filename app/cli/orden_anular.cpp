// tarvesk-cli anular [ARCHIVO]: cancels on the printer the fiscal document
// a run left open, after asking the printer whether one is. With ARCHIVO,
// for that pending document; without, for the one pending document of this
// station, or for whatever the printer holds open when none is pending.
#include <cstdio>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "comun/cp1252.h"
#include "monitor/candado.h"
#include "monitor/espera_factura.h"
#include "ordenes.h"

namespace tarvesk::cli {

namespace {

int anular(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    Analisis a = analiza({"anular",
                          "[ARCHIVO]",
                          0,
                          1,
                          "Anula en la impresora el documento fiscal que quedó abierto.",
                          {cli::carpeta(carpeta)}},
                         args);
    if (!a.sigue) return a.salida;
    Puesto p(true);
    if (!p.abre(carpeta)) return 1;
    Candado candado(p.e.zubica);
    if (!candado.tomado()) {
        std::fprintf(stderr, "Hay un monitor vigilando desde %s: deténgalo antes\n",
                     p.e.zubica.c_str());
        return 1;
    }
    PantallaMuda pantalla;
    Monitor m(p.e, p.t, *p.sesion, p.r, p.avisos, pantalla);
    std::string nombre = a.posicionales.empty() ? "" : a.posicionales[0];
    auto pendientes = m.pendientes();
    if (nombre.empty() && pendientes.size() == 1)
        nombre = pendientes[0].documento.filename().string();
    std::string informe;
    bool hecho = false;
    if (!nombre.empty()) {
        hecho = m.decide(nombre, Decision::anular, informe);
    } else if (!pendientes.empty()) {
        informe = "Hay varios documentos en espera: indique cuál"_1252;
    } else if (!p.sesion->f_abrirpuerto()) {
        informe = "La impresora no responde";
    } else if (auto st = p.sesion->consulta(); st && st->documento_abierto == false) {
        informe = "La impresora no tiene un documento abierto";
    } else if (auto r = p.sesion->cancela(); !r) {
        informe = "Esta impresora no permite anular el documento desde el programa";
    } else {
        hecho = r->veredicto == Veredicto::aceptada;
        informe = hecho ? "Se anuló el documento abierto en la impresora"_1252
                        : "La impresora no anuló el documento ("_1252 + r->texto + ")";
    }
    std::fprintf(hecho ? stdout : stderr, "%s\n", para_terminal(informe).c_str());
    return hecho ? 0 : 1;
}

const Orden orden{"anular", "[ARCHIVO] [--carpeta DIR]",
                  "anula en la impresora el documento que quedó abierto", &anular};

}  // namespace

}  // namespace tarvesk::cli
