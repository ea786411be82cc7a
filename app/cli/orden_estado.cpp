// tarvesk-cli estado: the printer's identity and counters, as the reports
// menu shows them.
#include <cstdio>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "config/catalogo.h"
#include "data/dbf.h"
#include "monitor/verifica.h"
#include "ordenes.h"
#include "printing/familias.h"

namespace tarvesk::cli {

namespace {

constexpr const char* no_disponible = "No Disponible";

std::string fecha_ultima_z(Tablas& t) {
    if (!t.abrir("ximpresora")) return no_disponible;
    dbf::Tabla& x = t.actual();
    std::string r = no_disponible;
    if (x.primero()) {
        auto f = x.fecha_hora("fecha");
        if (!f.vacia())
            r = ceros(f.fecha.dia, 2) + "/" + ceros(f.fecha.mes, 2) + "/" + ceros(f.fecha.anio, 4) +
                " " + ceros(f.hora, 2) + ":" + ceros(f.minuto, 2) + ":" + ceros(f.segundo, 2);
    }
    t.f_cerrar("ximpresora");
    return r;
}

int estado(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    Analisis a = analiza({"estado",
                          "",
                          0,
                          0,
                          "Muestra la identidad y los contadores de la impresora fiscal.",
                          {cli::carpeta(carpeta)}},
                         args);
    if (!a.sigue) return a.salida;
    Puesto p(false);
    if (!p.abre(carpeta)) return 1;
    Estado& e = p.e;
    if (!familia_de(e)) return 1;  // the binding has said why
    std::printf("Impresora: %s (%s) (%s)\n", para_terminal(e.c_nomimpre).c_str(),
                tipo_conexion(e).c_str(), para_terminal(puerto_conexion(e)).c_str());
    if (e.c_impresora_de_prueba)
        std::printf(
            "%s: la biblioteca es la del banco de pruebas; no imprime documentos fiscales\n",
            marca_impresora_de_prueba);
    if (!p.sesion->f_abrirpuerto()) return 1;  // its message has been shown

    std::string registro = "NO CONECTADO", factura = no_disponible, zeta = no_disponible;
    const Posiciones pos = p.sesion->posiciones();
    bool bien = true;
    std::vector<std::string> zfiscal(20), zdatosf(20);
    std::string rif_impresora;
    if (p.sesion->f_maquinafiscal(zfiscal)) {
        registro = elemento(zfiscal, pos.registro);
        rif_impresora = rif_en(lee_estatus(e, archivo_identidad).value_or(""));
    } else {
        p.avisos.aviso(e.c_aviso, "Error en el estatus de impresora fiscal", Icono::alto);
        bien = false;
    }
    if (!p.sesion->f_datosfiscales(zdatosf)) {
        p.avisos.aviso(e.c_aviso, "Error en el estatus de impresora fiscal", Icono::alto);
        bien = false;
    } else if (zdatosf.size() < 12) {
        p.avisos.aviso(e.c_aviso, "Error en el arreglo de datos fiscales", Icono::alto);
        bien = false;
    } else {
        zeta = elemento(zdatosf, pos.ultima_zeta);
        factura = elemento(zdatosf, pos.ultima_factura);
    }
    std::printf("Equipo Fiscal: %s\n", para_terminal(recorta(registro)).c_str());
    // The monitor prints only on the company's own printer.
    std::string de_empresa =
        e.c_num_rif.empty() ? "la empresa no tiene RIF (tarvesk-cli configurar rif=...)"
        : contiene_rif(lee_estatus(e, archivo_identidad).value_or(""), e.c_num_rif)
            ? "coincide con el de la empresa (" + recorta(e.zrif) + ")"
            : "NO coincide con el de la empresa (" + recorta(e.zrif) +
                  "): el monitor no imprimirá"_1252;
    std::printf(
        "RIF de la impresora: %s, %s\n",
        para_terminal(rif_impresora.empty() ? std::string(no_disponible) : rif_impresora).c_str(),
        para_terminal(de_empresa).c_str());
    std::printf("Última Factura: %s\n", para_terminal(recorta(factura)).c_str());
    std::printf("Última Zeta: %s\n", para_terminal(recorta(zeta)).c_str());
    std::printf("Fecha última Z: %s\n", fecha_ultima_z(p.t).c_str());
    return bien ? 0 : 1;
}

const Orden orden{"estado", "[--carpeta DIR]",
                  "muestra la identidad y los contadores de la impresora", &estado};

}  // namespace

}  // namespace tarvesk::cli
