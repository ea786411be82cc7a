// Stand-in for the PNP vendor library: the operations of a PNP printer as
// text in, text out. State: TARVESK_PNP_ESTADO (or the journal's name with
// ".estado"); journal: TARVESK_PNP_DIARIO.
//
// Memory keys a test may set beforehand: registro, rif, modelo, fecha
// (YYMMDD), hora (HHMM), falla_apertura (openings refused), sin_respuesta
// (1: the printer is switched off: every printer operation answers "TO").
// Each journal line says how long the call took ("us"), for benchmarks.
#include <chrono>
#include <optional>
#include <string>

#include "memoria.h"

namespace f = tarvesk::falsos;

FALSO_EXPORTA const char tarvesk_banco_de_pruebas[] = "banco de pruebas";

namespace {

constexpr const char* estado_var = "TARVESK_PNP_ESTADO";
constexpr const char* diario_var = "TARVESK_PNP_DIARIO";

// The last answer belongs to the library loaded in this process.
std::string ultimo_texto;

// What the calls spent and their lines have not said yet, in nanoseconds: the
// part of a microsecond a line could not hold, and the last call's tail after
// its line was timed (writing that line, then freeing its memory and
// arguments). It goes into the next line, so the journal's "us" fields add
// up to the whole time spent answering.
long long ns_por_decir = 0;

long long ns_desde(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                t)
        .count();
}

struct Llamada {
    // First member: the call's time starts before its memory is read, and
    // its tail is taken after every other member is gone.
    struct Reloj {
        std::chrono::steady_clock::time_point desde = std::chrono::steady_clock::now();
        std::optional<std::chrono::steady_clock::time_point> anotada;  // when its line was timed
        ~Reloj() {
            if (anotada) ns_por_decir += ns_desde(*anotada);
        }
    } reloj;
    f::Anotacion nota;
    f::Memoria mem{estado_var, diario_var};
    std::string res;

    explicit Llamada(const char* op) : nota("PNPDLL", op) {}
    Llamada& args(std::initializer_list<const char*> a) {
        for (const char* s : a) nota.arg(s ? s : "");
        return *this;
    }
    // The printer must be reachable: "ER" with no port, "TO" when switched off.
    bool responde() {
        if (!mem.puerto_abierto())
            res = "ER";
        else if (mem.numero("sin_respuesta"))
            res = "TO";
        else
            return true;
        return false;
    }
    const char* fin(const char* r) {
        res = r;
        return fin();
    }
    // The call's last step: its memory written back, then its journal line
    // with the time it took ("us", microseconds).
    const char* fin() {
        mem.cierra();
        const long long ns = ns_desde(reloj.desde) + ns_por_decir;
        nota.campo("us", ns / 1000);
        ns_por_decir = ns % 1000;
        reloj.anotada = std::chrono::steady_clock::now();
        nota.escribe(diario_var, res);
        static std::string guardado;
        guardado = res;
        return guardado.c_str();
    }
};

std::string estado_palabras(const f::Memoria& m) {
    return m.texto("doc").empty() ? "0080,0600" : "2080,0600";
}

std::string identidad(const f::Memoria& m) {
    return estado_palabras(m) + "," + m.texto("registro", "EOA7001234") + "," +
           m.texto("rif", "J-31234567-8") + "," + m.texto("modelo", "PF-220");
}

std::string contadores(const f::Memoria& m) {
    return estado_palabras(m) + "," + f::fecha_hoy(m) + "," + f::hora_hoy(m) + "," +
           f::digitos(m.numero("nota"), 8) + "," + f::digitos(m.numero("notas_dia"), 5) + "," +
           f::digitos(0, 8) + "," + f::digitos(0, 5) + "," +
           f::digitos(m.numero("facturas_dia"), 5) + "," + f::digitos(m.numero("factura"), 8) +
           "," + f::digitos(m.numero("nofiscal"), 8) + "," + f::digitos(m.numero("zeta"), 4) + "," +
           m.texto("registro", "EOA7001234") + "," + m.texto("rif", "J-31234567-8");
}

// One stored Z as the printer answers a memory read: 25 comma-separated
// fields; 1 number, 2 date YYMMDD, 3 time, 4 last invoice, 5 last credit note,
// 6 to 25 the day's amounts in hundredths.
std::string zeta_guardada(const f::Memoria& m) {
    std::string z = f::digitos(m.numero("zeta"), 4) + "," + f::fecha_hoy(m) + "," + f::hora_hoy(m) +
                    "," + f::digitos(m.numero("factura"), 8) + "," +
                    f::digitos(m.numero("nota"), 8);
    for (long long v : f::montos_del_dia(m)) z += "," + f::digitos(v, 12);
    return z;
}

const char* sencilla(const char* op, std::initializer_list<const char*> a) {
    Llamada l(op);
    l.args(a);
    return l.fin(l.responde() ? "OK" : l.res.c_str());
}

}  // namespace

FALSO_EXPORTA const char* PFabrepuerto(const char* puerto) {
    Llamada l("PFabrepuerto");
    l.args({puerto});
    std::string p = puerto ? puerto : "";
    if (l.mem.puerto_abierto() || p.size() != 1 || p[0] < '1' || p[0] > '9' ||
        l.mem.falla("falla_apertura"))
        return l.fin("ER");
    l.mem.puerto(true);
    ultimo_texto.clear();
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFcierrapuerto() {
    Llamada l("PFcierrapuerto");
    bool estaba = l.mem.puerto_abierto();
    l.mem.puerto(false);
    return l.fin(estaba ? "OK" : "ER");
}

FALSO_EXPORTA const char* PFSerial() {
    Llamada l("PFSerial");
    if (!l.responde()) return l.fin();
    ultimo_texto = identidad(l.mem);
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFestatus(const char* tipo) {
    Llamada l("PFestatus");
    l.args({tipo});
    if (!l.responde()) return l.fin();
    std::string t = tipo ? tipo : "";
    if (t == "N")
        ultimo_texto = contadores(l.mem);
    else if (t == "W")
        ultimo_texto = estado_palabras(l.mem);
    else
        return l.fin("ER");
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFultimo() {
    Llamada l("PFultimo");
    l.res = ultimo_texto;
    return l.fin();
}

FALSO_EXPORTA const char* PFabrefiscal(const char* razon, const char* rif) {
    Llamada l("PFabrefiscal");
    l.args({razon, rif});
    if (!l.responde()) return l.fin();
    if (!l.mem.texto("doc").empty()) return l.fin("ER");
    l.mem.pon("doc", "factura");
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFDevolucion(const char* razon, const char* rif, const char* factura,
                                       const char* maquina, const char* fecha, const char* hora) {
    Llamada l("PFDevolucion");
    l.args({razon, rif, factura, maquina, fecha, hora});
    if (!l.responde()) return l.fin();
    if (!l.mem.texto("doc").empty()) return l.fin("ER");
    l.mem.pon("doc", "nota");
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFTfiscal(const char* texto) {
    Llamada l("PFTfiscal");
    l.args({texto});
    if (!l.responde()) return l.fin();
    return l.fin(l.mem.texto("doc").empty() ? "ER" : "OK");
}

FALSO_EXPORTA const char* PFrenglon(const char* descripcion, const char* cantidad,
                                    const char* monto, const char* impuesto) {
    Llamada l("PFrenglon");
    l.args({descripcion, cantidad, monto, impuesto});
    if (!l.responde()) return l.fin();
    std::string doc = l.mem.texto("doc");
    if (doc.empty()) return l.fin("ER");
    long long base = (f::centimos(cantidad) * f::centimos(monto) + 50) / 100;
    f::acumula(l.mem, doc == "nota", static_cast<int>(f::entero(impuesto)), base);
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFtotal() {
    Llamada l("PFtotal");
    if (!l.responde()) return l.fin();
    if (l.mem.texto("doc").empty()) return l.fin("ER");
    f::cierra_documento(l.mem);
    return l.fin("OK");
}

// Raw commands: "E|U|amount" closes the open document paid in foreign
// currency; ";|from|to|C" reads stored Zs, which PFultimo then gives, one a line.
FALSO_EXPORTA const char* PFcomando(const char* comando) {
    Llamada l("PFcomando");
    l.args({comando});
    if (!l.responde()) return l.fin();
    std::string c = comando ? comando : "";
    if (c.rfind("E|U|", 0) == 0) {
        std::string doc = l.mem.texto("doc");
        if (doc.empty()) return l.fin("ER");
        f::acumula_igtf(l.mem, doc == "nota", f::centimos(c.substr(4)));
        f::cierra_documento(l.mem);
        return l.fin("OK");
    }
    if (c.rfind(";|", 0) == 0) {
        size_t a = c.find('|', 2);
        if (a == std::string::npos) return l.fin("ER");
        long long desde = f::entero(c.substr(2, a - 2)), hasta = f::entero(c.substr(a + 1));
        std::string z;
        for (long long n = desde; n <= hasta && n - desde < 4000; ++n) {
            std::string una = l.mem.texto("z." + std::to_string(n));
            if (!una.empty()) z += (z.empty() ? "" : "\n") + una;
        }
        ultimo_texto = z;
        return l.fin(z.empty() ? "ER" : "OK");
    }
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFrepz() {
    Llamada l("PFrepz");
    if (!l.responde()) return l.fin();
    if (!l.mem.texto("doc").empty()) return l.fin("ER");
    l.mem.suma("zeta", 1);
    l.mem.pon("z." + std::to_string(l.mem.numero("zeta")), zeta_guardada(l.mem));
    f::cierra_dia(l.mem);
    l.mem.pon("facturas_dia", 0);
    l.mem.pon("notas_dia", 0);
    return l.fin("OK");
}

FALSO_EXPORTA const char* PFrepx() {
    return sencilla("PFrepx", {});
}
FALSO_EXPORTA const char* PFRepMemoriaNumero(const char* d, const char* h, const char* t) {
    return sencilla("PFRepMemoriaNumero", {d, h, t});
}
FALSO_EXPORTA const char* PFrepMemNF(const char* d, const char* h, const char* t) {
    return sencilla("PFrepMemNF", {d, h, t});
}

// Bound by the application but not used by any document: they answer "OK".
FALSO_EXPORTA const char* PFDisplay950(const char* t) {
    return sencilla("PFDisplay950", {t});
}
FALSO_EXPORTA const char* PFAbreNF() {
    return sencilla("PFAbreNF", {});
}
FALSO_EXPORTA const char* PFLineaNF(const char* t) {
    return sencilla("PFLineaNF", {t});
}
FALSO_EXPORTA const char* PFCierraNF() {
    return sencilla("PFCierraNF", {});
}
FALSO_EXPORTA const char* PFCortar() {
    return sencilla("PFCortar", {});
}
FALSO_EXPORTA const char* PFparcial() {
    return sencilla("PFparcial", {});
}
FALSO_EXPORTA const char* PFtoteconomico() {
    return sencilla("PFtoteconomico", {});
}
// Cancels the open fiscal document: it takes no number. (The day's amounts
// it had added stay; no test reads them after a cancellation.)
FALSO_EXPORTA const char* PFCancelaDoc(const char* a, const char* b) {
    Llamada l("PFCancelaDoc");
    l.args({a, b});
    if (!l.responde()) return l.fin();
    if (l.mem.texto("doc").empty()) return l.fin("ER");
    l.mem.pon("doc", "");
    return l.fin("OK");
}
FALSO_EXPORTA const char* PFGaveta() {
    return sencilla("PFGaveta", {});
}
FALSO_EXPORTA const char* PFSlipON() {
    return sencilla("PFSlipON", {});
}
FALSO_EXPORTA const char* PFSLIPOFF() {
    return sencilla("PFSLIPOFF", {});
}
FALSO_EXPORTA const char* PFreset() {
    return sencilla("PFreset", {});
}
FALSO_EXPORTA const char* PFendoso(const char* t) {
    return sencilla("PFendoso", {t});
}
FALSO_EXPORTA const char* PFvalida675(const char* t) {
    return sencilla("PFvalida675", {t});
}
FALSO_EXPORTA const char* PFCheque2(const char* a, const char* b, const char* c, const char* d) {
    return sencilla("PFCheque2", {a, b, c, d});
}
FALSO_EXPORTA const char* PFcambiofecha(const char* fecha, const char* hora) {
    return sencilla("PFcambiofecha", {fecha, hora});
}
FALSO_EXPORTA const char* PFcambiatasa(const char* a, const char* b, const char* c) {
    return sencilla("PFcambiatasa", {a, b, c});
}
FALSO_EXPORTA const char* PFBarra(const char* codigo) {
    return sencilla("PFBarra", {codigo});
}
FALSO_EXPORTA const char* PFVoltea() {
    return sencilla("PFVoltea", {});
}
FALSO_EXPORTA const char* PFLeereloj() {
    return sencilla("PFLeereloj", {});
}
FALSO_EXPORTA const char* PFCambtipoContrib(const char* t) {
    return sencilla("PFCambtipoContrib", {t});
}
FALSO_EXPORTA const char* PFTipoImp(const char* t) {
    return sencilla("PFTipoImp", {t});
}
