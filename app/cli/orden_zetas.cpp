// tarvesk-cli zetas DESDE HASTA: the Z records of a range read out of the
// configured printer, exported as a table and an XLS workbook, and listed.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/opciones.h"
#include "comun/avisos.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "ordenes.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "startup/inicio.h"
#include "zreports/impresora.h"
#include "zreports/obtencion.h"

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
    void estado(const std::string& texto) override { dice("  ", texto); }
};

struct PantallaTerminal : PantallaMuda {
    void estado(const std::string& t) override { dice("  ", t); }
    void anota(const std::string& t) override { dice("  ", t); }
};

bool numero(const std::string& s, int& n) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && n >= 1 && n <= 4000;
}

void muestra(const ResultadoZ& r, int desde) {
    std::printf("%-4s  %-10s  %-10s  %-10s  %14s  %14s  %14s\n", "Z", "Fecha", "Desde", "Hasta",
                "Exento", "Base A", "IVA A");
    for (const auto& z : r.leidos) {
        if (z.zeta < ceros(desde, 4)) continue;
        std::string fecha = z.fecha.vacia() ? ""
                                            : ceros(z.fecha.dia, 2) + "/" + ceros(z.fecha.mes, 2) +
                                                  "/" + ceros(z.fecha.anio, 4);
        std::printf("%-4s  %-10s  %-10s  %-10s  %14s  %14s  %14s\n", z.zeta.c_str(), fecha.c_str(),
                    utf8_de_1252(recorta(z.desde)).c_str(), utf8_de_1252(recorta(z.hasta)).c_str(),
                    con_decimales(z.montos[0], 2).c_str(), con_decimales(z.montos[2], 2).c_str(),
                    con_decimales(z.montos[3], 2).c_str());
    }
}

int zetas(const std::vector<std::string>& args) {
    std::string destino, carpeta = ".";
    const Sintaxis sintaxis{
        "zetas",
        "DESDE HASTA",
        2,
        2,
        "Lee de la impresora las Z del rango (1 a 4000) y las exporta como tabla y XLS.",
        {texto("destino", "DIR", destino, "carpeta del resultado (si no, la de guardado.txt)"),
         cli::carpeta(carpeta)}};
    Analisis an = analiza(sintaxis, args);
    if (!an.sigue) return an.salida;
    const auto& rango = an.posicionales;
    RangoZ r;
    if (!numero(rango[0], r.desde) || !numero(rango[1], r.hasta))
        return error_de_uso(sintaxis, "DESDE y HASTA son n\xC3\xBAmeros de 1 a 4000");

    Estado e;
    AvisosTerminal avisos;
    RelojSistema reloj;
    carpetas_de(e, fs::absolute(carpeta));
    Tablas t(e, avisos, reloj);
    Inicio(e, t);
    e.swexclusivo = true;  // its printing runs hold fiscal and salida for themselves
    const DescriptorFamilia* de_familia = familia_para_z(e, avisos);
    if (!de_familia) return 1;
    const DescriptorFamilia& familia = *de_familia;
    ObtencionZ o(e, t, avisos, reloj);
    // Through a layout without positions every amount would read as 0.
    if (std::string mal = familia.lee_memoria_z ? o.trama_inservible(familia) : ""; !mal.empty()) {
        dice("tarvesk-cli: ", mal);
        return 1;
    }

    auto sesion = vincula(e, avisos);
    LecturaImpresora l;
    l.identidad = sesion->f_maquinafiscal(l.zfiscal);
    l.datos = sesion->f_datosfiscales(l.zdatosf);
    l.est_001 = lee_estatus(e, archivo_identidad).value_or("");
    AperturaZ a = apertura_obtener_z(l, familia, e.c_num_rif);
    dice("", "Equipo Fiscal: " + a.panel.registro + "  \xdaltima Zeta: " + a.panel.ultima_zeta +
                 "  \xdaltima Factura: " + a.panel.ultima_factura);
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
        dice("tarvesk-cli: ", "la \xfaltima Z de la impresora es la " + std::to_string(ultima));
        return 1;
    }

    o.abre_destino();
    if (!destino.empty()) o.sale_destino(fs::absolute(destino).string());
    if (!o.obtiene(r, familia)) return 1;
    PantallaTerminal pantalla;
    MotorImpresion(e, t, *sesion, reloj, pantalla).imprime();
    ResultadoZ res = o.procesa(r, familia, a.panel.registro);
    t.cierra_todas();
    // The pass's snapshot table is the form's record of it; a run from the
    // command line leaves only its exports.
    if (!res.instantanea.empty()) {
        std::error_code ec;
        for (const char* ext : {".dbf", ".fpt"})
            if (auto f = busca_sin_caso(t.carpeta_trabajo(), res.instantanea + ext))
                fs::remove(*f, ec);
    }
    if (!res.exportado) return 1;
    muestra(res, r.desde);
    std::printf("%s%s.dbf\n%s%s.xls\n", utf8_de_1252(o.destino()).c_str(), res.base.c_str(),
                utf8_de_1252(o.destino()).c_str(), res.base.c_str());
    return 0;
}

const Orden orden{"zetas", "DESDE HASTA [--destino DIR]",
                  "lee las Z del rango de la impresora y las exporta (tabla y XLS)", &zetas};

}  // namespace

}  // namespace tarvesk::cli
