#include "lineas.h"

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/fecha_dbf.h"
#include "data/tablas.h"
#include "printing/importa.h"
#include "zreports/rango.h"

namespace tarvesk {

namespace {

std::string dos(int v) {
    return ceros(v % 100, 2);
}

std::string ddmmaa(const dbf::Fecha& f) {
    return dos(f.dia) + dos(f.mes) + dos(f.anio);
}
std::string aammdd(const dbf::Fecha& f) {
    return dos(f.anio) + dos(f.mes) + dos(f.dia);
}

}  // namespace

std::string linea_memoria_z(int numero, const DescriptorFamilia& familia) {
    // A line for every Z of a range: built in one piece, not through temporaries.
    const std::string n = ceros(numero, familia.ancho_numero_z), z = ceros(numero, 4);
    std::string l;
    l.reserve(64 + 2 * n.size() + z.size());
    l.append("<MEMORIA-ZETA / NUMERO><DESDE ").append(n).append("><HASTA ").append(n);
    return l.append("><ARCHIVO-SALIDA z").append(z).append(".txt>");
}

PedidoReimpresion por_numero(int desde, int hasta, TipoReporte tipo) {
    PedidoReimpresion p;
    p.desde = desde;
    p.hasta = hasta;
    p.tipo = tipo;
    return p;
}

PedidoReimpresion por_fecha(dbf::Fecha desde, dbf::Fecha hasta, TipoReporte tipo) {
    PedidoReimpresion p;
    p.por_numero = false;
    p.fecha_desde = desde;
    p.fecha_hasta = hasta;
    p.tipo = tipo;
    return p;
}

namespace {

// DD/MM/AAAA with two-digit day and month and a four-digit year; nullopt
// for anything else, an impossible day included.
std::optional<dbf::Fecha> lee_fecha(std::string_view texto) {
    std::string t = recorta(texto);
    if (t.size() != 10 || t[2] != '/' || t[5] != '/') return std::nullopt;
    auto num = [&](std::size_t desde, std::size_t largo) {
        int v = 0;
        for (std::size_t i = desde; i < desde + largo; ++i) {
            if (t[i] < '0' || t[i] > '9') return -1;
            v = v * 10 + (t[i] - '0');
        }
        return v;
    };
    dbf::Fecha f{num(6, 4), num(3, 2), num(0, 2)};
    if (!dbf::fecha_valida(f)) return std::nullopt;
    return f;
}

std::string fecha_ilegible(const char* cual, const std::string& texto) {
    return std::string("La fecha ") + cual + " no es una fecha válida: "_1252 + texto +
           " (escríbala como DD/MM/AAAA)."_1252;
}

}  // namespace

PedidoReimpresion por_fecha_escrita(std::string_view desde, std::string_view hasta,
                                    TipoReporte tipo) {
    PedidoReimpresion p = por_fecha(dbf::Fecha{}, dbf::Fecha{}, tipo);
    auto toma = [](std::string_view texto, dbf::Fecha& f, std::string& ilegible) {
        if (recorta(texto).empty()) return;
        if (auto leida = lee_fecha(texto))
            f = *leida;
        else
            ilegible = recorta(texto);
    };
    toma(desde, p.fecha_desde, p.ilegible_desde);
    toma(hasta, p.fecha_hasta, p.ilegible_hasta);
    return p;
}

std::optional<std::string> revisa_reimpresion(const PedidoReimpresion& p) {
    if (p.por_numero) {
        if (p.hasta < p.desde) return std::string(msg_rango_invertido);
        return std::nullopt;
    }
    if (!p.ilegible_desde.empty()) return fecha_ilegible("inicial", p.ilegible_desde);
    if (!p.ilegible_hasta.empty()) return fecha_ilegible("final", p.ilegible_hasta);
    if (p.fecha_desde.vacia() || p.fecha_hasta.vacia()) return "Las fechas no pueden estar vacias.";
    if (p.fecha_hasta < p.fecha_desde)
        return "La fecha inicial no puede ser mayor que la fecha final.";
    return std::nullopt;
}

std::string linea_reimpresion(const PedidoReimpresion& p, const DescriptorFamilia& familia) {
    bool detallado = p.tipo == TipoReporte::detallado;
    std::string desde, hasta;
    const char* tipo = detallado ? familia.tipo_detallado : familia.tipo_resumido;
    if (p.por_numero) {
        desde = ceros(p.desde, familia.ancho_numero_z);
        hasta = ceros(p.hasta, familia.ancho_numero_z);
    } else if (familia.fecha_z_aammdd) {
        desde = aammdd(p.fecha_desde);
        hasta = aammdd(p.fecha_hasta);
    } else {
        desde = ddmmaa(p.fecha_desde);
        hasta = ddmmaa(p.fecha_hasta);
    }
    return std::string("<ZETA / ") + (p.por_numero ? "NUMERO>" : "FECHA>") + "<DESDE " + desde +
           "><HASTA " + hasta + "><TIPO " + tipo + ">";
}

bool pon_en_fiscal(Tablas& tablas, const std::vector<std::string>& lineas) {
    // The same emptying and filling the monitor does with a document's lines.
    return llena_fiscal(tablas, lineas);
}

}  // namespace tarvesk
