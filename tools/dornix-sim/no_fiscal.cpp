// Non-fiscal documents, cutter, paper feed, cash drawer and setting the clock.
#include "impresora.h"

namespace dornix {

namespace {

using Documento = Jornada::Documento;

Respuesta abre(Impresora& imp, const Orden&) {
    Jornada& j = imp.jornada();
    if (j.documento != Documento::ninguno) return imp.error(kFueraDeLugar);
    j.documento = Documento::no_fiscal;
    ++j.ultimo_no_fiscal;
    imp.imprime("RIF " + imp.ajustes().rif);
    imp.imprime("DOCUMENTO NO FISCAL No " + cifras(j.ultimo_no_fiscal, 8));
    return imp.ok();
}

Respuesta linea(Impresora& imp, const Orden& o) {
    if (imp.jornada().documento != Documento::no_fiscal) return imp.error(kFueraDeLugar);
    imp.imprime(o.campos.empty() ? "" : o.campos[0]);
    return imp.ok();
}

Respuesta cierra(Impresora& imp, const Orden&) {
    Jornada& j = imp.jornada();
    if (j.documento != Documento::no_fiscal) return imp.error(kFueraDeLugar);
    j.documento = Documento::ninguno;
    ++j.no_fiscales;
    imp.imprime("NO FISCAL");
    imp.imprime("");
    return imp.ok();
}

// "X": date YYMMDD and time HHMM (empty: midnight). The clock never goes
// back before the last Z, nor moves while a document is open.
Respuesta pon_fecha(Impresora& imp, const Orden& o) {
    if (imp.jornada().documento != Documento::ninguno) return imp.error(kFueraDeLugar);
    const std::string f = o.campos.size() > 0 ? o.campos[0] : "";
    const std::string h = o.campos.size() > 1 && !o.campos[1].empty() ? o.campos[1] : "0000";
    std::tm tm{};
    if (f.size() != 6 || h.size() != 4 || !strptime((f + h).c_str(), "%y%m%d%H%M", &tm))
        return imp.error(kCampoInvalido);
    if (!imp.memoria().empty() && f < imp.memoria().back().fecha) return imp.error(kFueraDeLugar);
    tm.tm_isdst = -1;
    imp.pon_hora(std::mktime(&tm));
    return imp.ok();
}

}  // namespace

void registra_no_fiscal(Impresora& imp) {
    imp.registra('H', abre);
    imp.registra('I', linea);
    imp.registra('J', cierra);
    imp.registra('K', [](Impresora& i, const Orden&) {
        i.imprime("----------------- corte -----------------");
        return i.ok();
    });
    imp.registra('P', [](Impresora& i, const Orden&) {
        i.imprime("");
        return i.ok();
    });
    imp.registra('{', [](Impresora& i, const Orden&) { return i.ok(); });
    imp.registra('X', pon_fecha);
}

}  // namespace dornix
