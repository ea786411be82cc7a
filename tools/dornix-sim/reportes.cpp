// Identity, status letters, X and Z reports, memory reports and the clock.
#include <algorithm>
#include <cstring>

#include "impresora.h"

namespace dornix {

namespace {

using Documento = Jornada::Documento;

bool todo_cifras(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

const std::string& campo(const Orden& o, size_t i) {
    static const std::string vacio;
    return i < o.campos.size() ? o.campos[i] : vacio;
}

void encabezado(Impresora& imp, const char* titulo) {
    imp.imprime("RIF " + imp.ajustes().rif);
    imp.imprime(titulo);
    const std::string f = imp.fecha(), h = imp.hora();
    imp.imprime("FECHA " + f.substr(4, 2) + "/" + f.substr(2, 2) + "/" + f.substr(0, 2) +
                "  HORA " + h.substr(0, 2) + ":" + h.substr(2, 2));
}

void pie(Impresora& imp) {
    imp.imprime("REGISTRO " + imp.ajustes().registro);
    imp.imprime("");
}

void cuerpo_z(Impresora& imp, const RegistroZ& z, bool detalle) {
    imp.imprime("Z No " + cifras(z.numero, 4) + "  " + z.fecha + " " + z.hora);
    imp.imprime("ULTIMA FACTURA " + cifras(z.ultima_factura, 8) + "  FACTURAS " +
                std::to_string(z.facturas));
    if (!detalle) return;
    imp.imprime("ULTIMA NOTA DE CREDITO " + cifras(z.ultima_nota, 8) + "  NOTAS " +
                std::to_string(z.notas));
    imp.imprime("DOCUMENTOS NO FISCALES " + std::to_string(z.no_fiscales));
    for (const auto& [k, v] : z.acumulados)
        imp.imprime(k + " " + std::to_string(v / 100) + "." + cifras(v % 100, 2));
}

Respuesta estatus(Impresora& imp, const Orden& o) {
    const std::string& l = campo(o, 0);
    if (l.size() != 1 || !std::strchr("ABCDEFGHJNOPQRSTUVW", l[0]))
        return imp.error(kCampoInvalido);
    const Jornada& j = imp.jornada();
    if (l[0] != 'N') return imp.ok({l, imp.ajustes().registro, imp.fecha(), imp.hora()});
    const auto& m = imp.memoria();
    return imp.ok({cifras(j.ultima_nota, 8), cifras(j.ultimo_no_fiscal, 8),
                   std::to_string(j.facturas), std::to_string(j.notas), cifras(j.ultima_factura, 8),
                   m.empty() ? "000000" : m.back().fecha, cifras(imp.ultima_z(), 4), imp.fecha(),
                   imp.hora(), std::to_string(2000 - long(m.size()))});
}

Respuesta reporte_diario(Impresora& imp, const Orden& o) {
    const std::string& tipo = campo(o, 0);
    const std::string& opcion = campo(o, 1);
    if ((tipo != "X" && tipo != "Z") || (opcion != "N" && opcion != "S"))
        return imp.error(kCampoInvalido);
    if (imp.jornada().documento != Documento::ninguno) return imp.error(kFueraDeLugar);
    if (tipo == "X") {
        const RegistroZ z = imp.del_dia();
        if (opcion == "N") {
            encabezado(imp, "REPORTE X");
            cuerpo_z(imp, z, true);
            pie(imp);
        }
        return imp.ok({cifras(z.numero, 4), std::to_string(z.facturas), std::to_string(z.notas)});
    }
    if (imp.memoria().size() >= 2000) return imp.error(kMemoriaFiscal);
    const RegistroZ& z = imp.cierra_dia();
    encabezado(imp, "REPORTE Z");
    cuerpo_z(imp, z, true);
    pie(imp);
    return imp.ok({cifras(z.numero, 4), z.fecha});
}

// Reprints of the fiscal memory (or of the audit copies) by date or number.
Respuesta reimpresion(Impresora& imp, const Orden& o, bool por_fecha, const char* tipos,
                      const char* titulo) {
    const std::string &desde = campo(o, 0), &hasta = campo(o, 1), &tipo = campo(o, 2);
    if (tipo.size() != 1 || !std::strchr(tipos, tipo[0])) return imp.error(kCampoInvalido);
    if (!todo_cifras(desde) || !todo_cifras(hasta) || desde.empty() || hasta.empty())
        return imp.error(kCampoInvalido);
    if (por_fecha && (desde.size() != 6 || hasta.size() != 6)) return imp.error(kCampoInvalido);
    const long d = std::stol(desde), h = std::stol(hasta);
    if (d > h) return imp.error(kCampoInvalido);
    std::vector<const RegistroZ*> elegidos;
    for (const auto& z : imp.memoria()) {
        const long clave = por_fecha ? std::stol(z.fecha) : z.numero;
        if (clave >= d && clave <= h) elegidos.push_back(&z);
    }
    if (elegidos.empty()) return imp.error(kSinRegistros);
    encabezado(imp, titulo);
    for (const RegistroZ* z : elegidos) cuerpo_z(imp, *z, tipo == "D" || tipo == "F");
    pie(imp);
    return imp.ok({std::to_string(elegidos.size())});
}

}  // namespace

void registra_reportes(Impresora& imp) {
    imp.registra(0x80, [](Impresora& i, const Orden&) {
        return i.ok({i.ajustes().registro, i.ajustes().rif});
    });
    imp.registra('8', estatus);
    imp.registra('9', reporte_diario);
    imp.registra(':', [](Impresora& i, const Orden& o) {
        return reimpresion(i, o, true, "CDMR", "MEMORIA FISCAL POR FECHA");
    });
    imp.registra(';', [](Impresora& i, const Orden& o) {
        return reimpresion(i, o, false, "CDMR", "MEMORIA FISCAL POR NUMERO");
    });
    imp.registra('<', [](Impresora& i, const Orden& o) {
        return reimpresion(i, o, true, "CFNT", "MEMORIA DE AUDITORIA POR FECHA");
    });
    imp.registra('=', [](Impresora& i, const Orden& o) {
        return reimpresion(i, o, false, "CFNT", "MEMORIA DE AUDITORIA POR NUMERO");
    });
    imp.registra('Y', [](Impresora& i, const Orden&) {
        return i.ok({i.fecha(), i.hora_segundos()});
    });
}

}  // namespace dornix
