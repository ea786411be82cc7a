// tarvesk-cli vigilar: the monitor without a window. First the printer
// check of the main window (writing est_001.txt), then the poll loop with
// the installation's settings, printing the status texts as they change,
// until SIGINT or SIGTERM; a document being printed is finished first.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "cli/registro.h"
#include "comun/texto.h"
#include "monitor/candado.h"
#include "monitor/espera_factura.h"
#include "monitor/sondeo.h"
#include "monitor/verifica.h"
#include "ordenes.h"
#include "parada.h"
#include "zreports/zeta_previa.h"

namespace tarvesk::cli {

namespace {

using namespace std::chrono_literals;

// Waits `total` in short steps, so a stop request is heard at once.
void espera_atento(Reloj& r, std::chrono::milliseconds total) {
    for (auto resto = total; resto > 0ms && !parada_pedida(); resto -= 50ms)
        r.espera(std::min(resto, 50ms));
}

// While the printer gave no identity, the check is repeated this often.
constexpr auto reverificacion = 30s;

int vigilar(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    std::optional<double> intervalo;
    bool sin_pausas = false;
    std::vector<std::string> reimprimir, apartar;
    Opcion entre{"intervalo", "SEGUNDOS", "segundos entre dos revisiones de la carpeta",
                 [&](const std::string& v, std::string&) {
                     intervalo = lee_numero(v);
                     return intervalo && *intervalo > 0;
                 }};
    Analisis a =
        analiza({"vigilar",
                 "",
                 0,
                 0,
                 "Vigila la carpeta de documentos e imprime lo que llega, hasta SIGINT o SIGTERM;\n"
                 "un documento a medio imprimir se termina antes.",
                 {cli::carpeta(carpeta), entre,
                  bandera("sin-pausas", sin_pausas, "sin las pausas de la tira"),
                  varios("reimprimir", "ARCHIVO", reimprimir,
                         "imprime de nuevo un documento interrumpido (se puede repetir)"),
                  varios("apartar", "ARCHIVO", apartar,
                         "aparta un documento interrumpido en apartados/ (se puede repetir)")}},
                args);
    if (!a.sigue) return a.salida;
    captura_parada();
    Puesto p(sin_pausas);
    if (!p.abre(carpeta)) return 1;
    // What it does is kept in datos/vigilar.log and, under systemd, in the
    // journal; errors and warnings too.
    Registro registro(std::filesystem::path(p.e.zudat) / "vigilar.log", p.real);
    std::FILE* salida = registro.flujo(Registro::noticia, stdout);
    struct ErroresAlRegistro {
        std::FILE* antes = stderr;
        ~ErroresAlRegistro() { stderr = antes; }
    } errores;
    stderr = registro.flujo(Registro::advertencia, errores.antes);
    p.avisos.pon_salida(salida);
    std::fprintf(salida, "Monitor iniciado en %s\n", p.e.zubica.c_str());
    Reloj& reloj = p.r;
    std::string error;
    Candado candado(p.e.zubica);
    if (!candado.tomado()) {
        std::fprintf(stderr, "Ya hay un monitor vigilando desde %s\n", p.e.zubica.c_str());
        return 1;
    }
    Estado& e = p.e;
    e.swexclusivo = true;  // as the main window: from now on tables open exclusively
    if (intervalo) e.c_tiempo = *intervalo;

    PantallaTexto pantalla(salida, false);
    Monitor m(e, p.t, *p.sesion, reloj, p.avisos, pantalla);
    m.sin_pausas(p.sin_pausas);
    // The operator's decisions on pending documents, before the start's own
    // recovery (which sets aside a pending document removed by hand) and any
    // tick; the printer is asked first what became of each.
    int fallos = 0;
    auto decide = [&](const std::vector<std::string>& nombres, Decision d) {
        for (const auto& n : nombres) {
            bool hecho = m.decide(n, d, error);
            std::fprintf(hecho ? salida : stderr, "%s: %s\n", n.c_str(),
                         para_terminal(error).c_str());
            fallos += !hecho;
        }
    };
    decide(reimprimir, Decision::reimprimir);
    decide(apartar, Decision::apartar);
    if (fallos) return 1;
    for (const auto& d : m.recupera()) {
        std::string n = d.documento.filename().string();
        std::fprintf(stderr,
                     "Para decidir: tarvesk-cli vigilar --reimprimir %s  (o --apartar %s)\n",
                     n.c_str(), n.c_str());
    }
    // As the desktop program: a Z report that is due prints before the next document.
    m.antes_de_importar([&] {
        std::string motivo;
        if (zeta_previa(e, p.t, *p.sesion, reloj, pantalla, motivo)) return true;
        p.avisos.estado(motivo);
        return false;
    });

    verifica_impresora(e, *p.sesion, reloj, p.avisos);
    auto cada = intervalo_espera(e);
    if (cada == 0ms) {
        std::fprintf(stderr, "El intervalo del monitor es 0: no se vigila la carpeta\n");
        return 1;
    }
    auto ultima_verificacion = std::chrono::steady_clock::now();
    Sondeo sondeo(e, *p.sesion, reloj);
    sondeo.oida();
    std::optional<bool> respondia = e.swfiscal;
    auto resto = cada;
    while (!parada_pedida()) {
        espera_atento(p.real, resto);
        if (parada_pedida()) break;
        Tic r = m.tick();
        if (r != Tic::esperando && r != Tic::en_espera)
            p.avisos.olvida();  // the run printed in between
        // The printer asked while idle: its time comes out of the next wait,
        // so the folder is looked at as often as without it.
        auto sondeado = reloj.ahora();
        if (auto en_linea = sondeo.tras_tic(r); en_linea && en_linea != respondia) {
            std::fprintf(*en_linea ? salida : stderr, "%s\n",
                         *en_linea ? "La impresora responde de nuevo."
                                   : "La impresora no responde; los documentos esperan en la "
                                     "carpeta.");
            respondia = en_linea;
            p.avisos.olvida();
        }
        resto = std::max(0ms, cada - std::chrono::duration_cast<std::chrono::milliseconds>(
                                         reloj.ahora() - sondeado));
        if (r == Tic::sin_identidad &&
            std::chrono::steady_clock::now() - ultima_verificacion >= reverificacion) {
            verifica_impresora(e, *p.sesion, reloj, p.avisos);
            ultima_verificacion = std::chrono::steady_clock::now();
        }
    }
    std::fprintf(salida, "Monitor detenido\n");
    return 0;
}

const Orden orden{"vigilar", "[--carpeta DIR] [--intervalo S]",
                  "vigila la carpeta de documentos e imprime lo que llega", &vigilar};

}  // namespace

}  // namespace tarvesk::cli
