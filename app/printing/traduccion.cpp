#include "printing/traduccion.h"

#include <cmath>

#include "comun/texto.h"
#include "printing/familias.h"
#include "printing/piezas.h"

namespace tarvesk {

namespace piezas {

std::string izq(std::string_view s, std::size_t n) {
    return std::string(s.substr(0, n));
}

std::string der(std::string_view s, std::size_t n) {
    return std::string(s.substr(s.size() > n ? s.size() - n : 0));
}

std::string medio(std::string_view s, std::size_t desde, std::size_t n) {
    if (desde == 0 || desde > s.size()) return "";
    return std::string(s.substr(desde - 1, n));
}

std::vector<std::string> pies(const Estado& e) {
    std::vector<std::string> r;
    for (const auto* p : {&e.c_pie1, &e.c_pie2, &e.c_pie3}) {
        std::string t = recorta(*p);
        if (!t.empty()) r.push_back(std::move(t));
    }
    return r;
}

void pies_pf(const Estado& e, Lote& lote) {
    for (const auto& pie : pies(e)) lote.filas.push_back(llamada("PFTfiscal", {pie}, pie, pie));
}

std::string cantidad_de(std::string_view valor_campo) {
    return con_decimales(std::fabs(valor(valor_campo)), 3);
}

std::string cantidad(const std::string& linea) {
    return cantidad_de(campo("<CANTIDAD ", linea));
}

std::size_t cifras(std::string_view d) {
    std::size_t i = d.find_first_not_of('0');
    return i == std::string_view::npos ? 0 : d.size() - i;
}

std::string archivo_salida(const std::string& linea, Lote& lote) {
    std::string nombre = campo("<ARCHIVO-SALIDA ", linea);
    if (nombre_simple(nombre)) return nombre;
    lote.notas.push_back("Memoria Z no solicitada: \"" + nombre +
                         "\" no es un nombre de archivo de la carpeta de trabajo");
    return "";
}

bool comun_pf(Clase clase, const std::string& l, Corrida& c, Lote& lote) {
    auto& f = lote.filas;
    switch (clase) {
        case Clase::factura: {
            c.swfactura = true;
            std::string razon = campo("<RAZON ", l), rif = campo("<RIF ", l);
            f.push_back(llamada("PFabrefiscal", {razon, rif},
                                std::string("FACTURA") + cr + razon + cr + rif, l));
            return true;
        }
        case Clase::renglon: {
            std::string desc = campo("<DESCRIPCION ", l), cant = cantidad(l);
            std::string monto = campo("<MONTO ", l);
            f.push_back(llamada("PFrenglon", {desc, cant, monto, codigo_impuesto(impuesto_de(l))},
                                desc + "-" + cant + "-" + monto, l));
            return true;
        }
        case Clase::informacion: {
            std::string texto = campo("<INFORMACION ", l);
            f.push_back(llamada("PFTfiscal", {texto}, texto, l));
            return true;
        }
        case Clase::reporte_z:
            c.swrepoz = true;
            f.push_back(llamada("PFrepz", {}, "Imprimiendo Reporte Z", l));
            return true;
        case Clase::reporte_x:
            f.push_back(llamada("PFrepx", {}, "Imprimiendo Reporte X", l));
            return true;
        case Clase::reimpresion_z:
            f.push_back(llamada(reimpresion_por_numero(l) ? "PFRepMemoriaNumero" : "PFrepMemNF",
                                {campo("<DESDE ", l), campo("<HASTA ", l), campo("<TIPO ", l)},
                                "Imprimiendo Z anterior", l));
            return true;
        default:
            return false;
    }
}

void devolucion_pf(const std::string& l, std::string fecha, std::string hora, Corrida& c,
                   Lote& lote) {
    c.swdevolucion = true;
    std::string razon = campo("<RAZON ", l), rif = campo("<RIF ", l);
    lote.filas.push_back(llamada("PFDevolucion",
                                 {razon, rif, campo("<COMPROBANTE ", l), campo("<MAQUINA ", l),
                                  std::move(fecha), std::move(hora)},
                                 std::string("DEVOLUCION") + cr + razon + cr + rif, l));
}

}  // namespace piezas

Lote traduce(const std::vector<std::string>& crudas, Corrida& corrida, const Estado& e) {
    std::vector<std::string> normalizadas;
    normalizadas.reserve(crudas.size());
    for (const auto& cruda : crudas) normalizadas.push_back(normaliza(cruda));
    return traduce_normalizadas(normalizadas, corrida, e);
}

Lote traduce_normalizadas(const std::vector<std::string>& normalizadas, Corrida& corrida,
                          const Estado& e) {
    Lote lote;
    lote.filas.reserve(normalizadas.size());  // a line makes a row or more, mostly
    const DescriptorFamilia* familia = familia_de(e);
    Traductor t = familia ? familia->traduce : nullptr;
    for (const auto& l : normalizadas)
        if (t && !l.empty() && l.front() == '<') t(l, corrida, e, lote);
    return lote;
}

const char* codigo_impuesto(Impuesto i) {
    switch (i) {
        case Impuesto::exento:
            return "0";
        case Impuesto::ordinario:
            return "1";
        case Impuesto::reducido:
            return "2";
        case Impuesto::lujo:
            return "3";
        case Impuesto::percibido:
            return "4";
    }
    return "1";
}

bool nombre_simple(std::string_view n) {
    if (n.empty() || n.front() == '.') return false;
    // One walk: no control character or separator, no "..", and where the
    // last '.' is.
    std::size_t punto = std::string_view::npos;
    for (std::size_t i = 0; i < n.size(); ++i) {
        const auto ch = static_cast<unsigned char>(n[i]);
        if (ch < 0x20 || ch == '/' || ch == '\\' || ch == ':') return false;
        if (ch == '.') {
            if (punto == i - 1) return false;
            punto = i;
        }
    }
    // Never one of the installation's own files, whatever their letter case:
    // its tables, settings, libraries or the printer status files the monitor trusts.
    static constexpr std::string_view propios[] = {"EST_001.TXT", "EST_002.TXT"};
    if (n.size() == propios[0].size())
        for (std::string_view propio : propios)
            if (igual_sin_caso(n, propio)) return false;
    if (punto != std::string_view::npos) {
        static constexpr std::string_view tablas[] = {".DBF", ".FPT", ".CDX",    ".DBT",
                                                      ".INI", ".SO",  ".TARVESK"};
        // The extension in capitals once, then compared as it is.
        const std::string_view ext = n.substr(punto);
        char capitales[8];
        if (ext.size() <= sizeof capitales) {
            for (std::size_t i = 0; i < ext.size(); ++i)
                capitales[i] =
                    static_cast<char>(mayuscula_1252(static_cast<unsigned char>(ext[i])));
            const std::string_view mayus(capitales, ext.size());
            for (std::string_view tabla : tablas)
                if (mayus == tabla) return false;
        }
    }
    return true;
}

}  // namespace tarvesk
