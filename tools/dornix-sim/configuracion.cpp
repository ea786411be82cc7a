// The printer's settings: header and footer lines, Z interval, 24-hour clock,
// zeroing of accumulators, network settings, the remote application's text
// and the settings query. The network key is kept, never shown: the journal
// masks its field and the printed settings show a fixed mask.
#include <arpa/inet.h>

#include <algorithm>

#include "configuracion.h"

namespace dornix {

namespace {

using Documento = Jornada::Documento;

constexpr unsigned char kCodigoRed = 0x14;
constexpr const char* kMascara = "********";
constexpr size_t kLineasMax = 8;

bool cerrada(Impresora& imp) {
    return imp.jornada().documento == Documento::ninguno;
}

bool si_no(const std::string& s) {
    return s == "S" || s == "N";
}

bool ipv4(const std::string& s) {
    in_addr a{};
    return inet_pton(AF_INET, s.c_str(), &a) == 1;
}

// Header or footer: one line per field; a lone DEL clears them.
Respuesta lineas(Impresora& imp, std::vector<std::string>& destino, const Orden& o) {
    if (!cerrada(imp)) return imp.error(kFueraDeLugar);
    if (o.campos.empty() || o.campos.size() > kLineasMax) return imp.error(kCampoInvalido);
    destino.clear();
    if (o.campos.size() == 1 && o.campos[0] == "\x7F") return imp.ok();
    destino = o.campos;
    return imp.ok();
}

Respuesta intervalo(Impresora& imp, Configuracion& c, const Orden& o) {
    const std::string v = o.campos.empty() ? "" : o.campos[0];
    const bool cifras = !v.empty() && v.size() <= 3 && std::all_of(v.begin(), v.end(), [](char x) {
        return x >= '0' && x <= '9';
    });
    if (!cifras) return imp.error(kCampoInvalido);
    c.intervalo_z = std::stoi(v);
    return imp.ok();
}

Respuesta bandera(Impresora& imp, bool& destino, const Orden& o) {
    if (o.campos.size() != 1 || !si_no(o.campos[0])) return imp.error(kCampoInvalido);
    if (!cerrada(imp)) return imp.error(kFueraDeLugar);
    destino = o.campos[0] == "S";
    return imp.ok();
}

Respuesta red(Impresora& imp, Configuracion& c, const Orden& o) {
    if (o.campos.size() != 8 || !si_no(o.campos[2]) || o.campos[0].empty())
        return imp.error(kCampoInvalido);
    if (o.campos[2] == "N") {
        for (size_t i = 3; i < 6; ++i)
            if (!ipv4(o.campos[i])) return imp.error(kCampoInvalido);
        for (size_t i = 6; i < 8; ++i)
            if (!o.campos[i].empty() && !ipv4(o.campos[i])) return imp.error(kCampoInvalido);
    }
    Red r;
    r.nombre = o.campos[0];
    r.clave = o.campos[1];
    r.dhcp = o.campos[2][0];
    r.direccion = o.campos[3];
    r.mascara = o.campos[4];
    r.pasarela = o.campos[5];
    r.dns1 = o.campos[6];
    r.dns2 = o.campos[7];
    c.red = std::move(r);
    return imp.ok();
}

void imprime_configuracion(Impresora& imp, const Configuracion& c) {
    imp.imprime("CONFIGURACION");
    for (size_t i = 0; i < c.encabezado.size(); ++i)
        imp.imprime("ENCABEZADO " + std::to_string(i + 1) + ": " + c.encabezado[i]);
    for (size_t i = 0; i < c.pie.size(); ++i)
        imp.imprime("PIE " + std::to_string(i + 1) + ": " + c.pie[i]);
    imp.imprime("INTERVALO Z: " + std::to_string(c.intervalo_z) + " HORAS");
    imp.imprime(std::string("HORA MILITAR: ") + (c.hora_militar ? "SI" : "NO"));
    imp.imprime(std::string("ACUMULADORES EN CERO: ") + (c.acumuladores_cero ? "SI" : "NO"));
    imp.imprime("RED: " + c.red.nombre);
    imp.imprime(std::string("CLAVE: ") + (c.red.clave.empty() ? "" : kMascara));
    imp.imprime(std::string("DHCP: ") + c.red.dhcp);
    if (c.red.dhcp == 'N')
        imp.imprime("IP " + c.red.direccion + " MASCARA " + c.red.mascara + " PUERTA " +
                    c.red.pasarela);
    imp.imprime("");
}

// "M": the settings as data fields; with "S" they are printed too.
Respuesta consulta(Impresora& imp, const Configuracion& c, const Orden& o) {
    if (o.campos.size() != 1 || !si_no(o.campos[0])) return imp.error(kCampoInvalido);
    if (o.campos[0] == "S") {
        if (!cerrada(imp)) return imp.error(kFueraDeLugar);
        imprime_configuracion(imp, c);
    }
    return imp.ok({std::to_string(c.intervalo_z), c.hora_militar ? "S" : "N",
                   c.acumuladores_cero ? "S" : "N", std::to_string(c.encabezado.size()),
                   std::to_string(c.pie.size()), c.red.nombre, std::string(1, c.red.dhcp),
                   c.red.direccion, c.red.mascara, c.red.pasarela, c.red.dns1, c.red.dns2});
}

}  // namespace

void registra_configuracion(Impresora& imp, std::shared_ptr<Configuracion> c) {
    imp.oculta(kCodigoRed, 1);
    imp.registra(0x5D, [c](Impresora& i, const Orden& o) { return lineas(i, c->encabezado, o); });
    imp.registra(0x5E, [c](Impresora& i, const Orden& o) { return lineas(i, c->pie, o); });
    imp.registra(0x08, [c](Impresora& i, const Orden& o) { return intervalo(i, *c, o); });
    imp.registra(0x09,
                 [c](Impresora& i, const Orden& o) { return bandera(i, c->hora_militar, o); });
    imp.registra(0x13,
                 [c](Impresora& i, const Orden& o) { return bandera(i, c->acumuladores_cero, o); });
    imp.registra(kCodigoRed, [c](Impresora& i, const Orden& o) { return red(i, *c, o); });
    imp.registra(0x15, [c](Impresora& i, const Orden& o) {
        c->app_remota = o.campos.empty() ? "" : o.campos[0];
        return i.ok();
    });
    imp.registra('M', [c](Impresora& i, const Orden& o) { return consulta(i, *c, o); });
}

void registra_documentos(Impresora& imp) {
    auto c = std::make_shared<Configuracion>();
    registra_configuracion(imp, c);
    registra_fiscal(imp, c);
}

}  // namespace dornix
