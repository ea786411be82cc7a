// Invoices and credit notes: opening with the customer, items, comments, bar
// codes, discounts, payments with the IGTF line, subtotal, total and cancel.
// The roll shows each document as its receipt reads; the document number
// advances on the total, so a cancelled document takes none.
#include <algorithm>
#include <array>
#include <cstdint>

#include "configuracion.h"

namespace dornix {

namespace {

using Documento = Jornada::Documento;

constexpr unsigned char DEL = 0x7F;
constexpr int kAncho = 40;
// Tax codes 0 to 4: exempt, general, reduced, luxury (general plus the
// additional rate), perceived; rates in hundredths of a percent.
constexpr std::array<int64_t, 5> kTasas = {0, 1600, 800, 3100, 1600};
constexpr std::array<const char*, 5> kLetras = {"E", "G", "R", "A", "P"};
constexpr int64_t kIgtf = 300;  // 3.00 % on payments in foreign currency

struct Abierto {
    bool nota = false;  // credit note, else invoice
    std::array<int64_t, 5> base{};
    bool renglones = false;
    bool pagando = false;  // after a payment no item nor discount fits
    int64_t pagado = 0;
    int64_t divisas = 0;
};

struct Estado {
    std::shared_ptr<const Configuracion> cfg;
    Abierto doc;
};

bool cifras_solas(const std::string& s, bool con_signo = false) {
    size_t i = con_signo && !s.empty() && s[0] == '-' ? 1 : 0;
    if (i >= s.size()) return false;
    return std::all_of(s.begin() + long(i), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int64_t valor(const std::string& s) {
    int64_t v = 0;
    for (char c : s)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return !s.empty() && s[0] == '-' ? -v : v;
}

const std::string& campo(const Orden& o, size_t i) {
    static const std::string vacio;
    return i < o.campos.size() ? o.campos[i] : vacio;
}

bool omitido(const std::string& s) {
    return s.size() == 1 && static_cast<unsigned char>(s[0]) == DEL;
}

std::string monto(int64_t centesimas) {
    const int64_t a = centesimas < 0 ? -centesimas : centesimas;
    return (centesimas < 0 ? "-" : "") + std::to_string(a / 100) + "." + cifras(long(a % 100), 2);
}

// A label on the left, an amount on the right.
std::string fila(const std::string& izquierda, const std::string& derecha) {
    const size_t relleno = izquierda.size() + derecha.size() < size_t(kAncho)
                               ? size_t(kAncho) - izquierda.size() - derecha.size()
                               : 1;
    return izquierda + std::string(relleno, ' ') + derecha;
}

std::string raya() {
    return std::string(size_t(kAncho), '-');
}

std::string fecha_impresa(const std::string& yymmdd) {
    return yymmdd.substr(4, 2) + "/" + yymmdd.substr(2, 2) + "/" + yymmdd.substr(0, 2);
}

std::string hora_impresa(const std::string& hhmm, bool militar) {
    if (militar) return hhmm.substr(0, 2) + ":" + hhmm.substr(2, 2);
    int h = int(valor(hhmm.substr(0, 2)));
    const char* m = h < 12 ? " AM" : " PM";
    h = h % 12 == 0 ? 12 : h % 12;
    return cifras(h, 2) + ":" + hhmm.substr(2, 2) + m;
}

int64_t redondeo(int64_t a, int64_t b) {
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

Respuesta abre(Impresora& imp, Estado& e, const Orden& o) {
    if (imp.jornada().documento != Documento::ninguno) return imp.error(kFueraDeLugar);
    const std::string& tipo = campo(o, 6);
    if (o.campos.size() != 9 || (tipo != "N" && tipo != "D")) return imp.error(kCampoInvalido);
    const bool nota = tipo == "D";
    const bool cliente = !omitido(campo(o, 0));
    // A credit note names the invoice it returns.
    if (nota && (!cliente || campo(o, 2).empty() || omitido(campo(o, 2))))
        return imp.error(kCampoInvalido);
    e.doc = Abierto{};
    e.doc.nota = nota;
    imp.jornada().documento = Documento::fiscal;
    for (const auto& l : e.cfg->encabezado) imp.imprime(l);
    imp.imprime("RIF " + imp.ajustes().rif);
    imp.imprime(nota ? "NOTA DE CREDITO" : "FACTURA");
    if (cliente) {
        imp.imprime("RAZON SOCIAL: " + campo(o, 0));
        imp.imprime("RIF/C.I.: " + campo(o, 1));
    }
    if (nota) {
        imp.imprime("FACTURA AFECTADA: " + campo(o, 2));
        imp.imprime("REGISTRO: " + campo(o, 3));
        const std::string& f = campo(o, 4);
        const std::string& h = campo(o, 5);
        imp.imprime("FECHA FACTURA: " + (f.size() == 6 ? fecha_impresa(f) : f) + " " +
                    (h.size() == 4 ? hora_impresa(h, true) : h));
    }
    imp.imprime(raya());
    return imp.ok();
}

Respuesta renglon(Impresora& imp, Estado& e, const Orden& o) {
    if (imp.jornada().documento != Documento::fiscal || e.doc.pagando)
        return imp.error(kFueraDeLugar);
    const std::string &cantidad = campo(o, 1), &precio = campo(o, 2), &tasa = campo(o, 3),
                      &signo = campo(o, 4);
    if (o.campos.size() != 5 || !cifras_solas(cantidad) || !cifras_solas(precio) ||
        !cifras_solas(tasa) || valor(tasa) >= int64_t(kTasas.size()) ||
        (signo != "M" && signo != "m") || valor(cantidad) == 0 || valor(precio) == 0)
        return imp.error(kCampoInvalido);
    const size_t t = size_t(valor(tasa));
    int64_t importe = redondeo(valor(cantidad) * valor(precio), 1000);
    if (signo == "m") importe = -importe;
    // A returned item cannot take back more than was sold at its rate.
    if (e.doc.base[t] + importe < 0) return imp.error(kCampoInvalido);
    e.doc.base[t] += importe;
    e.doc.renglones = true;
    const int64_t q = valor(cantidad);
    imp.imprime(std::to_string(q / 1000) + "." + cifras(long(q % 1000), 3) + " x " +
                monto(valor(precio)));
    imp.imprime(fila(campo(o, 0) + " (" + kLetras[t] + ")", monto(importe)));
    return imp.ok();
}

Respuesta comentario(Impresora& imp, const Orden& o) {
    if (imp.jornada().documento != Documento::fiscal) return imp.error(kFueraDeLugar);
    imp.imprime(campo(o, 0));
    return imp.ok();
}

Respuesta barra(Impresora& imp, const Orden& o) {
    if (imp.jornada().documento != Documento::fiscal) return imp.error(kFueraDeLugar);
    if (campo(o, 0).empty()) return imp.error(kCampoInvalido);
    imp.imprime("||| " + campo(o, 0) + " |||");
    return imp.ok();
}

int64_t total_venta(const Abierto& d) {
    int64_t t = 0;
    for (size_t i = 0; i < d.base.size(); ++i)
        t += d.base[i] + redondeo(d.base[i] * kTasas[i], 10000);
    return t;
}

int64_t igtf(const Abierto& d) {
    return redondeo(d.divisas * kIgtf, 10000);
}

Respuesta subtotal(Impresora& imp, Estado& e, const Orden&) {
    if (imp.jornada().documento != Documento::fiscal) return imp.error(kFueraDeLugar);
    const int64_t t = total_venta(e.doc);
    imp.imprime(fila("SUBTOTAL", monto(t)));
    return imp.ok({std::to_string(t)});
}

// "D": discounts by amount or percentage of one rate's base, payments, the
// IGTF payment and cancelling.
Respuesta linea_monto(Impresora& imp, Estado& e, const Orden& o) {
    if (imp.jornada().documento != Documento::fiscal) return imp.error(kFueraDeLugar);
    const std::string &texto = campo(o, 0), &cantidad = campo(o, 1), &clase = campo(o, 2),
                      &cuarto = campo(o, 3);
    if (o.campos.size() != 4 || !cifras_solas(cantidad, true)) return imp.error(kCampoInvalido);
    const int64_t v = valor(cantidad);
    if (clase == "C") {
        imp.imprime(raya());
        imp.imprime(e.doc.nota ? "*** NOTA DE CREDITO ANULADA ***" : "*** FACTURA ANULADA ***");
        imp.imprime("");
        imp.jornada().documento = Documento::ninguno;
        e.doc = Abierto{};
        return imp.ok();
    }
    if (clase == "I") {
        // The amount paid in foreign currency comes in whole bolivars, as the
        // host passes it; the document counts hundredths, and its tax on them
        // must stay within the integer.
        if (texto != "IGTF" || cuarto != "I" || v < 0 ||
            v > (INT64_MAX / 10000 - e.doc.divisas) / 100)
            return imp.error(kCampoInvalido);
        if (!e.doc.renglones) return imp.error(kFueraDeLugar);
        e.doc.pagando = true;
        e.doc.divisas += v * 100;
        imp.imprime(fila("PAGO EN DIVISAS", monto(v * 100)));
        imp.imprime(fila("IGTF (3.00%)", monto(igtf(e.doc))));
        return imp.ok();
    }
    if (!cifras_solas(cuarto) || v <= 0) return imp.error(kCampoInvalido);
    if (clase == "T") {
        if (!e.doc.renglones) return imp.error(kFueraDeLugar);
        e.doc.pagando = true;
        e.doc.pagado += v;
        imp.imprime(fila("PAGO", monto(v)));
        return imp.ok();
    }
    if (clase != "D" && clase != "P") return imp.error(kCampoInvalido);
    const int64_t t = valor(cuarto);
    if (t >= int64_t(kTasas.size())) return imp.error(kCampoInvalido);
    if (e.doc.pagando) return imp.error(kFueraDeLugar);
    auto& base = e.doc.base[size_t(t)];
    const int64_t descuento = clase == "D" ? v : redondeo(base * v, 10000);
    if (clase == "P" && v > 10000) return imp.error(kCampoInvalido);
    if (descuento > base) return imp.error(kCampoInvalido);
    base -= descuento;
    const std::string nombre = texto == " " || texto.empty() ? "DESCUENTO" : texto;
    const std::string porc = clase == "P" ? " " + monto(v) + "%" : "";
    imp.imprime(fila(nombre + porc + " (" + kLetras[size_t(t)] + ")", monto(-descuento)));
    return imp.ok();
}

void acumula(Jornada& j, const Abierto& d) {
    const std::string pre = d.nota ? "NC " : "FAC ";
    for (size_t i = 0; i < d.base.size(); ++i) {
        if (d.base[i] == 0) continue;
        j.acumulados[pre + "BI " + kLetras[i]] += long(d.base[i]);
        j.acumulados[pre + "IVA " + kLetras[i]] += long(redondeo(d.base[i] * kTasas[i], 10000));
    }
    if (d.divisas) j.acumulados[pre + "IGTF"] += long(igtf(d));
}

Respuesta total(Impresora& imp, Estado& e, const Orden& o) {
    if (imp.jornada().documento != Documento::fiscal) return imp.error(kFueraDeLugar);
    const std::string& letra = campo(o, 0);
    if (letra != "A" && letra != "E") return imp.error(kCampoInvalido);
    const Abierto& d = e.doc;
    const int64_t venta = total_venta(d);
    if (letra == "A") {
        imp.imprime(fila("SUBTOTAL", monto(venta)));
        return imp.ok({std::to_string(venta)});
    }
    if (!d.renglones) return imp.error(kFueraDeLugar);
    imp.imprime(raya());
    for (size_t i = 0; i < d.base.size(); ++i) {
        if (d.base[i] == 0) continue;
        const std::string tasa = std::string(kLetras[i]) + " " + monto(kTasas[i]) + "%";
        imp.imprime(fila("BI " + tasa, monto(d.base[i])));
        imp.imprime(fila("IVA " + tasa, monto(redondeo(d.base[i] * kTasas[i], 10000))));
    }
    imp.imprime(fila("TOTAL", monto(venta)));
    if (d.divisas) {
        imp.imprime(fila("IGTF (3.00%)", monto(igtf(d))));
        imp.imprime(fila("TOTAL A PAGAR", monto(venta + igtf(d))));
    }
    Jornada& j = imp.jornada();
    long numero;
    if (d.nota) {
        numero = ++j.ultima_nota;
        ++j.notas;
    } else {
        numero = ++j.ultima_factura;
        ++j.facturas;
    }
    acumula(j, d);
    imp.imprime(raya());
    imp.imprime((d.nota ? "NOTA DE CREDITO No " : "FACTURA No ") + cifras(numero, 8));
    imp.imprime("FECHA " + fecha_impresa(imp.fecha()) + "  HORA " +
                hora_impresa(imp.hora(), e.cfg->hora_militar));
    for (const auto& l : e.cfg->pie) imp.imprime(l);
    imp.imprime("REGISTRO " + imp.ajustes().registro);
    imp.imprime("");
    j.documento = Documento::ninguno;
    e.doc = Abierto{};
    return imp.ok({cifras(numero, 8), std::to_string(venta)});
}

}  // namespace

void registra_fiscal(Impresora& imp, std::shared_ptr<const Configuracion> c) {
    auto e = std::make_shared<Estado>();
    e->cfg = std::move(c);
    imp.registra(0x40, [e](Impresora& i, const Orden& o) { return abre(i, *e, o); });
    imp.registra('B', [e](Impresora& i, const Orden& o) { return renglon(i, *e, o); });
    imp.registra('A', comentario);
    imp.registra('F', barra);
    imp.registra('C', [e](Impresora& i, const Orden& o) { return subtotal(i, *e, o); });
    imp.registra('D', [e](Impresora& i, const Orden& o) { return linea_monto(i, *e, o); });
    imp.registra('E', [e](Impresora& i, const Orden& o) { return total(i, *e, o); });
}

}  // namespace dornix
