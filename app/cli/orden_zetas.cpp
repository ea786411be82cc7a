// tarvesk-cli zetas DESDE HASTA: the Z records of a range read out of the
// configured printer, exported as a table and an XLS workbook, and listed.
// Nobody watches a strip here: the reading goes at the printer's pace, part
// by part, with a progress bar on a terminal; Ctrl-C stops after the part
// in hand and the Zs already read are still exported.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "comun/avisos.h"
#include "comun/cp1252.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "ordenes.h"
#include "parada.h"
#include "printing/familia.h"
#include "printing/grabadora.h"
#include "printing/motor.h"
#include "printing/traza_biblioteca.h"
#include "startup/inicio.h"
#include "zreports/impresora.h"
#include "zreports/obtencion.h"
#include "zreports/rango.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

void dice(const char* prefijo, const std::string& cp1252) {
    std::fprintf(stderr, "%s%s\n", prefijo, utf8_de_1252(cp1252).c_str());
}

// Messages go to the terminal; a question (the table-lock retry) is answered No.
struct AvisosTerminal : Avisos {
    void aviso(const std::string& titulo, const std::string& texto, Icono) override {
        dice("", titulo + ": " + texto);
    }
    bool pregunta(const std::string& titulo, const std::string& texto) override {
        dice("", titulo + ": " + texto + " (no)");
        return false;
    }
    // Each part of a long reading says it again: once is enough.
    void estado(const std::string& texto) override {
        if (texto != ultimo) dice("  ", texto);
        ultimo = texto;
    }
    std::string ultimo;
};

// Count, rate and time left on one line of the terminal, at most ten times a
// second; nothing when the error stream is not a terminal.
class Barra {
  public:
    Barra(int total, Reloj& reloj)
        : total_(total), reloj_(reloj), activa_(::isatty(STDERR_FILENO)), desde_(reloj.ahora()) {}
    void muestra(double hechas) {
        if (!activa_) return;
        auto ahora = reloj_.ahora();
        if (hechas < total_ && ahora - dibujada_ < std::chrono::milliseconds(100)) return;
        dibujada_ = ahora;
        double s = std::chrono::duration<double>(ahora - desde_).count();
        double ritmo = s > 0 ? hechas / s : 0;
        int ancho = 30, llenas = static_cast<int>(ancho * hechas / std::max(total_, 1));
        std::string barra(static_cast<std::size_t>(llenas), '#');
        barra.resize(static_cast<std::size_t>(ancho), '.');
        std::string resta = "--:--";
        if (ritmo > 0) {
            long long q = static_cast<long long>((total_ - hechas) / ritmo + 0.5);
            resta = std::to_string(q / 60) + ":" + ceros(q % 60, 2);
        }
        std::fprintf(stderr, "\r  Z %d/%d [%s] %.1f Z/s, faltan %s   ", static_cast<int>(hechas),
                     total_, barra.c_str(), ritmo, resta.c_str());
        std::fflush(stderr);
        linea_ = true;
    }
    bool activa() const { return activa_; }
    // Leaves the bar's line before anything else is written.
    void cierra() {
        if (linea_) std::fprintf(stderr, "\n");
        linea_ = false;
    }

  private:
    int total_;
    Reloj& reloj_;
    bool activa_;
    Reloj::Instante desde_, dibujada_{};
    bool linea_ = false;
};

// The printing run of one part: its rows move the bar, its notes and any
// status out of the ordinary are told.
struct PantallaTerminal : PantallaMuda {
    Barra& barra;
    double antes = 0, zetas = 0;  // Zs read before this part, Zs in it
    explicit PantallaTerminal(Barra& b) : barra(b) {}
    void estado(const std::string& t) override {
        for (const char* rutina :
             {"Obteniendo Zetas", "Generando...", "Conectando...", "Trabajando...", "Finalizado"})
            if (t == rutina) return;
        barra.cierra();
        dice("  ", t);
    }
    // Row `fila` of the part's `filas`; the opening "00/00" shows nothing.
    void cuenta(std::size_t fila, std::size_t filas) override {
        if (barra.activa() && filas > 0)
            barra.muestra(antes +
                          zetas * (static_cast<double>(fila) - 1) / static_cast<double>(filas));
    }
    bool ve_cuenta() const override { return barra.activa(); }
    void anota(const std::string& t) override {
        barra.cierra();
        dice("  ", t);
    }
};

// A part lasts about this long, so Ctrl-C is heard soon with a slow printer
// and a fast one is not held back by the run that starts each part.
constexpr auto duracion_tramo = std::chrono::milliseconds(500);

// The next part: as many Zs as the pace of the part just read fits in that
// time (its run's own start counted in), from one to the most a range holds.
int siguiente_tramo(int zetas, Reloj::Instante::duration tardo) {
    constexpr int maximo = 4000;
    const double s = std::chrono::duration<double>(tardo).count();
    const double caben = std::chrono::duration<double>(duracion_tramo).count() * zetas;
    if (s <= 0 || caben >= s * maximo) return maximo;
    return std::max(1, static_cast<int>(caben / s));
}

bool numero(const std::string& s, int& n) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && n >= 1 && n <= 4000;
}

// `t` in a column `ancho` bytes wide, as printf's %-Ns (on the left) or %Ns
// writes it: never cut, and a text ends at a NUL as a C string would.
void columna(std::string& fila, std::string_view t, std::size_t ancho, bool izquierda) {
    t = t.substr(0, t.find('\0'));
    const std::size_t blancos = t.size() < ancho ? ancho - t.size() : 0;
    if (!izquierda) fila.append(blancos, ' ');
    fila.append(t);
    if (izquierda) fila.append(blancos, ' ');
}

// The listing built whole and written at once: printf reading its format
// again for every row of a long range was most of the listing's time.
void muestra(const ResultadoZ& r, int desde) {
    std::string texto;
    texto.reserve(110 * (r.leidos.size() + 1));
    auto fila = [&texto](std::string_view zeta, std::string_view fecha, std::string_view de,
                         std::string_view a, std::string_view exento, std::string_view base,
                         std::string_view iva) {
        columna(texto, zeta, 4, true);
        for (auto t : {fecha, de, a}) columna(texto.append("  "), t, 10, true);
        for (auto t : {exento, base, iva}) columna(texto.append("  "), t, 14, false);
        texto += '\n';
    };
    fila("Z", "Fecha", "Desde", "Hasta", "Exento", "Base A", "IVA A");
    const std::string primera = ceros(desde, 4);
    for (const auto& z : r.leidos) {
        if (z.zeta < primera) continue;
        std::string fecha = z.fecha.vacia() ? ""
                                            : ceros(z.fecha.dia, 2) + "/" + ceros(z.fecha.mes, 2) +
                                                  "/" + ceros(z.fecha.anio, 4);
        fila(z.zeta, fecha, utf8_de_1252(recorta(z.desde)), utf8_de_1252(recorta(z.hasta)),
             con_decimales(z.montos[0], 2), con_decimales(z.montos[2], 2),
             con_decimales(z.montos[3], 2));
    }
    std::fwrite(texto.data(), 1, texto.size(), stdout);
}

// A printer library that builds a large answer on every call would
// otherwise see the freed top of the heap handed back to the system after
// each call and faulted in again, page by page, on the next: a cost that
// grows with the answer and is paid thousands of times in a long reading.
void memoria_sin_devolver() {
    constexpr int umbral = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, umbral);
    mallopt(M_TRIM_THRESHOLD, 2 * umbral);
}

int lee_y_exporta(const std::vector<std::string>& args) {
    memoria_sin_devolver();
    std::string destino, carpeta = ".";
    const Sintaxis sintaxis{
        "zetas",
        "DESDE HASTA",
        2,
        2,
        "Lee de la impresora las Z del rango (1 a 4000) y las exporta como tabla y XLS.\n"
        "Ctrl-C detiene la lectura y exporta las Z ya leídas.",
        {texto("destino", "DIR", destino, "carpeta del resultado (si no, la de guardado.txt)"),
         cli::carpeta(carpeta)}};
    Analisis an = analiza(sintaxis, args);
    if (!an.sigue) return an.salida;
    const auto& rango = an.posicionales;
    RangoZ r;
    if (!numero(rango[0], r.desde) || !numero(rango[1], r.hasta))
        return error_de_uso(sintaxis, "DESDE y HASTA son números de 1 a 4000");

    Estado e;
    AvisosTerminal avisos;
    RelojSistema reloj;
    carpetas_de(e, fs::absolute(carpeta));
    Tablas t(e, avisos, reloj);
    // fiscal is written whole by each part of the reading below.
    Inicio(e, t, true);
    e.swexclusivo = true;  // its printing runs hold fiscal and salida for themselves
    const DescriptorFamilia* de_familia = familia_para_z(e, avisos);
    if (!de_familia) return 1;
    const DescriptorFamilia& familia = *de_familia;
    ObtencionZ o(e, t, avisos, reloj);
    o.solo_entregadas();  // every run below writes through the recorder
    o.fiscal_entera();
    // Through a layout without positions every amount would read as 0.
    if (std::string mal = familia.lee_memoria_z ? o.trama_inservible(familia) : ""; !mal.empty()) {
        dice("tarvesk-cli: ", mal);
        return 1;
    }

    aparta_traza(e);
    auto sesion = vincula(e, avisos);
    LecturaImpresora l;
    auto antes_identidad = reloj.ahora();
    l.identidad = sesion->f_maquinafiscal(l.zfiscal);
    l.datos = sesion->f_datosfiscales(l.zdatosf);
    const auto tardo_identidad = reloj.ahora() - antes_identidad;
    l.est_001 = lee_estatus(e, archivo_identidad).value_or("");
    AperturaZ a = apertura_obtener_z(l, familia, e.c_num_rif);
    dice("", "Equipo Fiscal: " + a.panel.registro + "  Última Zeta: "_1252 + a.panel.ultima_zeta +
                 "  Última Factura: "_1252 + a.panel.ultima_factura);
    dice("", a.estado);
    if (!a.puede_obtener) {
        dice("tarvesk-cli: ",
             l.identidad ? "la impresora fiscal no pertenece a la empresa (RIF " + e.c_num_rif + ")"
                         : "no se pudo leer la identidad de la impresora fiscal");
        return 1;
    }
    // Beyond the last Z the printer holds nothing to read.
    int ultima = ultima_z_de(a.panel.ultima_zeta);
    if (r.desde > ultima || r.hasta > ultima) {
        dice("tarvesk-cli: ", "la última Z de la impresora es la "_1252 + std::to_string(ultima));
        return 1;
    }

    // The folder given replaces the remembered one, which is then not read.
    if (destino.empty())
        o.abre_destino();
    else
        o.sale_destino(fs::absolute(destino).string());
    if (!o.revisa(r, familia)) return 1;

    captura_parada();
    const int primero = primer_numero(r);
    Barra barra(r.hasta - primero + 1, reloj);
    PantallaTerminal pantalla(barra);
    // The first part before any Z was read: one Z taken to last as long as
    // the identity's calls together, several of them and shorter answers, so
    // that a slow line starts with a single Z and a fast printer may read a
    // short range in one part.
    int leidas_hasta = primero - 1, tramo = siguiente_tramo(1, tardo_identidad);
    bool fallo = false;
    std::string causa = "la impresora no respondió"_1252;
    // Keeps the texts the runs write into the answer files: the parse pass
    // takes them from here instead of reading the files back.
    GrabadoraRespuestas grabadora;
    while (leidas_hasta < r.hasta && !parada_pedida() && !fallo) {
        int de = leidas_hasta + 1, a_ = std::min(leidas_hasta + tramo, r.hasta);
        if (!o.obtiene_tramo(de, a_, familia)) return 1;
        pantalla.antes = de - primero;
        pantalla.zetas = a_ - de + 1;
        auto inicio = reloj.ahora();
        MotorImpresion run(e, t, *sesion, reloj, pantalla);
        run.sin_pausas(true);
        run.graba_con(&grabadora);
        {
            // The run's messages and the bar go to the error stream: the
            // libraries' trace may keep standard output for the whole part.
            TrazaBiblioteca::Seguido traza;
            run.imprime();
        }
        // A part counts as read only when its run ended as done: a printer
        // switched off or refusing a reading midway leaves the part unread,
        // however the run's own rows were told.
        const auto& fin = run.resultado().estado;
        const bool hecha = fin == EstadoDoc::impreso || fin == EstadoDoc::impreso_con_avisos;
        fallo = run.error_puerto() || sesion->interrumpida() || !hecha;
        if (fallo && fin == EstadoDoc::incompleto) causa = "la impresora rechazó la lectura"_1252;
        if (!fallo) leidas_hasta = a_;
        barra.muestra(leidas_hasta - primero + 1);
        if (!fallo) tramo = siguiente_tramo(a_ - de + 1, reloj.ahora() - inicio);
    }
    barra.cierra();
    bool cortada = false;  // by the printer: what is exported is not the range asked for
    if (leidas_hasta < r.hasta) {
        dice("tarvesk-cli: ",
             (parada_pedida() ? std::string("lectura detenida") : causa) +
                 (leidas_hasta >= r.desde
                      ? "; se exportan las Z leídas, de la "_1252 + std::to_string(r.desde) +
                            " a la " + std::to_string(leidas_hasta)
                      : "; ninguna Z del rango fue leída"_1252));
        if (leidas_hasta < r.desde) return parada_pedida() ? 130 : 1;
        r.hasta = leidas_hasta;
        cortada = !parada_pedida();
    }
    // Each run had its own answers written; none is read before all are.
    RespuestasGrabadas grabadas = grabadora.toma();
    std::vector<int> sin_grabar;  // of those to export; the run told any other
    if (!grabadas.fallidas.empty())
        for (int n = r.desde; n <= r.hasta; ++n)
            if (grabadas.fallidas.count(mayusculas(archivo_respuesta(n)))) sin_grabar.push_back(n);
    o.recibe(std::move(grabadas));
    // The snapshot table is the desktop form's record of a pass; a run from
    // the command line leaves only its exports.
    ResultadoZ res = o.procesa(r, familia, a.panel.registro, false);
    t.cierra_todas();
    if (!res.exportado) return 1;
    muestra(res, r.desde);
    std::printf("%s%s.dbf\n%s%s.xls\n", utf8_de_1252(o.destino()).c_str(), res.base.c_str(),
                utf8_de_1252(o.destino()).c_str(), res.base.c_str());
    // Exported without them, but not a reading to take as whole: a Z whose
    // answer could not be written, or that the printer gave nothing for (a
    // refused reading the run went on past, an empty answer).
    std::vector<bool> exportada(static_cast<std::size_t>(r.hasta - r.desde + 1));
    for (const auto& z : res.leidos) {
        int n = 0;
        const bool es_numero =
            std::from_chars(z.zeta.data(), z.zeta.data() + z.zeta.size(), n).ec == std::errc{};
        if (es_numero && n >= r.desde && n <= r.hasta && z.zeta == ceros(n, 4))
            exportada[static_cast<std::size_t>(n - r.desde)] = true;
    }
    std::vector<int> sin_dar;
    for (int n = r.desde; n <= r.hasta; ++n)
        if (!exportada[static_cast<std::size_t>(n - r.desde)] &&
            std::find(sin_grabar.begin(), sin_grabar.end(), n) == sin_grabar.end())
            sin_dar.push_back(n);
    auto fuera = [](const std::vector<int>& zs, const char* una, const char* varias) {
        if (zs.empty()) return;
        std::string lista;
        for (int n : zs) lista += (lista.empty() ? "" : ", ") + std::to_string(n);
        dice("tarvesk-cli: ", std::string(zs.size() == 1 ? una : varias) + lista +
                                  (zs.size() == 1 ? ": queda fuera" : ": quedan fuera") +
                                  " de lo exportado");
    };
    fuera(sin_grabar, "no se pudo grabar la respuesta de la Z ",
          "no se pudieron grabar las respuestas de las Z ");
    fuera(sin_dar, "la impresora no dio la Z ", "la impresora no dio las Z ");
    if (cortada || !sin_grabar.empty() || !sin_dar.empty()) return 1;
    return parada_pedida() ? 130 : 0;
}

// By the time the reading returns, everything it wrote is closed: tables,
// answers, exports, and the printer's library is unloaded. What the end of
// the process would still do is free memory the system takes back anyway,
// so only the streams are flushed, and a failure to write the listing is
// told rather than lost. The sanitizers' build ends as usual, to check it.
int zetas(const std::vector<std::string>& args) {
    int rc = lee_y_exporta(args);
    const bool listada = std::fflush(stdout) == 0 && !std::ferror(stdout);
    std::fflush(nullptr);
    if (!listada) {
        std::fprintf(stderr, "tarvesk-cli: no se pudo escribir la salida estándar\n");
        std::fflush(stderr);
        if (rc == 0) rc = 1;
    }
#if !defined(__SANITIZE_ADDRESS__)
    ::_exit(rc);
#endif
    return rc;
}

const Orden orden{"zetas", "DESDE HASTA [--destino DIR]",
                  "lee las Z del rango de la impresora y las exporta (tabla y XLS)", &zetas};

}  // namespace

}  // namespace tarvesk::cli
