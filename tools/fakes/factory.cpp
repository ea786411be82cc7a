// Stand-in for The Factory vendor libraries (tf-ifuu: USB, tf-ifss: serial):
// integers out, status and error by reference, one printer command per call.
// State: TARVESK_TF_ESTADO (or the journal's name with ".estado"); journal:
// TARVESK_TF_DIARIO.
//
// Memory keys a test may set beforehand: registro, rif, fecha (YYMMDD),
// hora (HHMM), lm and lc (digits of an item's amount and quantity, 10 and 8),
// s1 ("largo": the 114-character S1 answer, "corto": the 110-character one;
// tf-ifuu answers the long one, tf-ifss the short one), falla_apertura
// (openings refused), sin_respuesta (1: switched off), falla_estado (status
// reads refused).
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "memoria.h"

#ifndef TF_BIBLIOTECA
#define TF_BIBLIOTECA "tf-ifuu"
#endif

namespace f = tarvesk::falsos;

FALSO_EXPORTA const char tarvesk_banco_de_pruebas[] = "banco de pruebas";

namespace {

constexpr const char* estado_var = "TARVESK_TF_ESTADO";
constexpr const char* diario_var = "TARVESK_TF_DIARIO";
constexpr int32_t listo = 4, en_documento = 5;
constexpr int32_t sin_error = 0, error_comando = 1, error_puerto = 128;

struct Llamada {
    f::Anotacion nota;
    f::Memoria mem{estado_var, diario_var};
    int32_t* st;
    int32_t* er;

    Llamada(const char* op, int32_t* status, int32_t* error)
        : nota(TF_BIBLIOTECA, op), st(status), er(error) {}
    Llamada& arg(const char* a) {
        nota.arg(a ? a : "");
        return *this;
    }
    bool responde() { return mem.puerto_abierto() && !mem.numero("sin_respuesta"); }
    int fin(int r, int32_t error = sin_error) {
        int32_t s = mem.texto("doc").empty() ? listo : en_documento;
        if (!responde()) error = error_puerto;
        if (st) *st = s;
        if (er) *er = error;
        if (st) nota.campo("status", s);
        if (er) nota.campo("error", error);
        nota.escribe(diario_var, r);
        return r;
    }
};

std::string registro(const f::Memoria& m) {
    return m.texto("registro", "Z1F7001234");
}
std::string rif(const f::Memoria& m) {
    std::string r;
    for (char c : m.texto("rif", "J-31234567-8"))
        if (c != '-') r += c;
    return r;
}

// S5, 41 characters: code, RIF (11), registration (10), firmware, model,
// memory use, two unused, printer number.
std::string respuesta_s5(const f::Memoria& m) {
    return "S5" + f::relleno(rif(m), 11) + f::relleno(registro(m), 10) + "0312" + "0220" +
           f::digitos(m.numero("zeta"), 4) + "00" + "0001";
}

// S1 in the printer's two lengths (positions counted from 1).
std::string respuesta_s1(const f::Memoria& m, bool largo) {
    std::string fecha = f::fecha_hoy(m);  // YYMMDD
    std::string ddmmaa = fecha.substr(4, 2) + fecha.substr(2, 2) + fecha.substr(0, 2);
    std::string ventas = f::digitos(m.numero("ventas_dia"), 17);
    std::string factura = f::digitos(m.numero("factura"), 8);
    std::string nota = f::digitos(m.numero("nota"), 8);
    std::string zeta = f::digitos(m.numero("zeta"), 4);
    if (largo)
        return "S1" + std::string("00") + ventas + factura +
               f::digitos(m.numero("facturas_dia"), 5) + f::digitos(0, 8) + f::digitos(0, 5) +
               nota + f::digitos(m.numero("notas_dia"), 5) + f::digitos(m.numero("nofiscal"), 8) +
               f::digitos(0, 5) + "0000" + zeta + f::relleno(rif(m), 11) +
               f::relleno(registro(m), 10) + "00" + f::hora_hoy(m) + ddmmaa;
    return "S1" + std::string("00") + ventas + factura + f::digitos(m.numero("facturas_dia"), 5) +
           nota + f::digitos(m.numero("notas_dia"), 5) + zeta + "0000" + f::relleno(rif(m), 11) +
           f::relleno(registro(m), 10) + "00" + f::hora_hoy(m) + ddmmaa +
           f::digitos(m.numero("nofiscal"), 8) + f::digitos(0, 5) + "000000000";
}

// One stored Z, 290 characters: number (1-4), date YYMMDD (5-10), time
// (11-14), last invoice (15-22), last credit note (23-30), then the day's 20
// amounts in hundredths, 13 digits each, from position 31.
std::string zeta_guardada(const f::Memoria& m) {
    std::string z = f::digitos(m.numero("zeta"), 4) + f::fecha_hoy(m) + f::hora_hoy(m) +
                    f::digitos(m.numero("factura"), 8) + f::digitos(m.numero("nota"), 8);
    for (long long v : f::montos_del_dia(m)) z += f::digitos(v, 13);
    return z;
}

std::string estado_de(f::Memoria& m, const std::string& comando) {
    if (comando == "S5") return respuesta_s5(m);
    if (comando == "S1") {
        std::string forma =
            m.texto("s1", std::strcmp(TF_BIBLIOTECA, "tf-ifss") == 0 ? "corto" : "largo");
        return respuesta_s1(m, forma != "corto");
    }
    return "";
}

// "U3A" + from + to (6 digits each): the stored Zs of the range, one a line.
std::string reporte_de(f::Memoria& m, const std::string& comando) {
    if (comando.size() != 15 || comando.rfind("U3A", 0) != 0) return "";
    long long desde = f::entero(comando.substr(3, 6)), hasta = f::entero(comando.substr(9, 6));
    std::string r;
    for (long long n = desde; n <= hasta && n - desde < 4000; ++n) {
        std::string z = m.texto("z." + std::to_string(n));
        if (!z.empty()) r += (r.empty() ? "" : "\n") + z;
    }
    return r;
}

bool item(f::Memoria& m, const std::string& c) {
    static const std::string factura_tasas = " !\"#$";
    int tasa;
    size_t largo_prefijo;
    bool nota;
    if (c.size() > 2 && c[0] == 'd' && c[1] >= '0' && c[1] <= '4') {
        tasa = c[1] - '0', largo_prefijo = 2, nota = true;
    } else if (!c.empty() && factura_tasas.find(c[0]) != std::string::npos && c.size() > 1 &&
               c[1] >= '0' && c[1] <= '9') {
        tasa = static_cast<int>(factura_tasas.find(c[0])), largo_prefijo = 1, nota = false;
    } else {
        return false;
    }
    std::string doc = m.texto("doc");
    if (doc.empty()) m.pon("doc", doc = nota ? "nota" : "factura");
    if ((doc == "nota") != nota) return false;
    size_t lm = static_cast<size_t>(m.numero("lm", 10)),
           lc = static_cast<size_t>(m.numero("lc", 8));
    if (c.size() < largo_prefijo + lm + lc) return false;
    long long monto = f::entero(c.substr(largo_prefijo, lm));
    long long milesimas = f::entero(c.substr(largo_prefijo + lm, lc));
    long long base = (monto * milesimas + 500) / 1000;
    f::acumula(m, nota, tasa, base);
    if (!nota) m.suma("ventas_dia", base);
    return true;
}

// A printer command; false when the printer refuses it.
bool ejecuta(f::Memoria& m, const std::string& c) {
    if (c.size() > 3 && c[0] == 'i' && c[2] == '*') {
        if (c[1] == 'F' || c[1] == 'D' || c[1] == 'I') m.pon("encabezado_nota", 1);
        return m.texto("doc").empty();
    }
    if (c.size() >= 3 && c[0] == 'i' && c[1] >= '0' && c[1] <= '9') return true;
    if (item(m, c)) return true;
    std::string doc = m.texto("doc");
    if (c == "3") return !doc.empty();
    if (c == "101" || c == "199") {
        if (doc.empty()) return false;
        f::cierra_documento(m);
        m.pon("encabezado_nota", 0);
        return true;
    }
    if (c.size() == 15 && (c.rfind("220", 0) == 0 || c.rfind("201", 0) == 0)) {
        if (doc.empty()) return false;
        if (c[1] == '2') f::acumula_igtf(m, doc == "nota", f::entero(c.substr(3)) * 100);
        return true;
    }
    if (c == "I0Z") {
        if (!doc.empty()) return false;
        m.suma("zeta", 1);
        m.pon("z." + std::to_string(m.numero("zeta")), zeta_guardada(m));
        f::cierra_dia(m);
        m.pon("facturas_dia", 0);
        m.pon("notas_dia", 0);
        m.pon("ventas_dia", 0);
        return true;
    }
    if (c == "I0X") return doc.empty();
    if (c.size() > 2 && c[0] == 'I' && (c[1] == '2' || c[1] == '3')) return doc.empty();
    return false;
}

// Copies a report into the caller's buffer, no further than the blanks it
// was given; the rest stays blank.
void al_buffer(const std::string& texto, char* buffer) {
    if (!buffer) return;
    size_t cabe = std::strlen(buffer);
    size_t n = texto.size() < cabe ? texto.size() : cabe;
    std::memcpy(buffer, texto.data(), n);
    std::memset(buffer + n, ' ', cabe - n);
}

bool al_archivo(const std::string& texto, const char* nombre) {
    if (!nombre || !*nombre) return false;
    std::ofstream o(nombre, std::ios::binary | std::ios::trunc);
    o << texto;
    return static_cast<bool>(o);
}

}  // namespace

FALSO_EXPORTA int OpenFpctrl(const char* puerto) {
    Llamada l("OpenFpctrl", nullptr, nullptr);
    l.arg(puerto);
    if (l.mem.puerto_abierto() || !puerto || !*puerto || l.mem.falla("falla_apertura"))
        return l.fin(0);
    l.mem.puerto(true);
    return l.fin(1);
}

FALSO_EXPORTA int CloseFpctrl() {
    Llamada l("CloseFpctrl", nullptr, nullptr);
    bool estaba = l.mem.puerto_abierto();
    l.mem.puerto(false);
    return l.fin(estaba ? 1 : 0);
}

FALSO_EXPORTA int CheckFprinter() {
    Llamada l("CheckFprinter", nullptr, nullptr);
    return l.fin(l.responde() ? 1 : 0);
}

FALSO_EXPORTA int ReadFpStatus(int32_t* status, int32_t* error) {
    Llamada l("ReadFpStatus", status, error);
    return l.fin(l.responde() ? 1 : 0);
}

FALSO_EXPORTA int SendCmd(int32_t* status, int32_t* error, const char* comando) {
    Llamada l("SendCmd", status, error);
    l.arg(comando);
    if (!l.responde()) return l.fin(0);
    return ejecuta(l.mem, comando ? comando : "") ? l.fin(1) : l.fin(0, error_comando);
}

FALSO_EXPORTA int SendFileCmd(int32_t* status, int32_t* error, const char* archivo) {
    Llamada l("SendFileCmd", status, error);
    l.arg(archivo);
    if (!l.responde()) return l.fin(0);
    std::ifstream in(archivo ? archivo : "");
    if (!in) return l.fin(0, error_comando);
    bool bien = true;
    for (std::string linea; std::getline(in, linea);) {
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        if (!linea.empty()) bien = ejecuta(l.mem, linea) && bien;
    }
    return bien ? l.fin(1) : l.fin(0, error_comando);
}

namespace {

using Fuente = std::string (*)(f::Memoria&, const std::string&);

// The four uploads: a report or a status answer, into a file or a buffer.
int sube(const char* op, int32_t* status, int32_t* error, const char* comando, Fuente fuente,
         const char* archivo, char* buffer) {
    Llamada l(op, status, error);
    l.arg(comando);
    if (archivo) l.arg(archivo);
    if (!archivo) l.nota.campo("buffer", buffer ? static_cast<long long>(std::strlen(buffer)) : -1);
    bool estado = fuente == estado_de;
    if (!l.responde() || (estado && l.mem.falla("falla_estado"))) return l.fin(0);
    std::string r = fuente(l.mem, comando ? comando : "");
    if (r.empty()) return l.fin(0, error_comando);
    if (!archivo)
        al_buffer(r, buffer);
    else if (!al_archivo(r, archivo))
        return l.fin(0, error_comando);
    return l.fin(1);
}

}  // namespace

FALSO_EXPORTA int UploadReportCmd(int32_t* status, int32_t* error, const char* comando,
                                  const char* archivo) {
    return sube("UploadReportCmd", status, error, comando, reporte_de, archivo ? archivo : "",
                nullptr);
}

FALSO_EXPORTA int UploadReportDin(int32_t* status, int32_t* error, const char* comando,
                                  char* buffer) {
    return sube("UploadReportDin", status, error, comando, reporte_de, nullptr, buffer);
}

FALSO_EXPORTA int UploadStatusCmd(int32_t* status, int32_t* error, const char* comando,
                                  const char* archivo) {
    return sube("UploadStatusCmd", status, error, comando, estado_de, archivo ? archivo : "",
                nullptr);
}

FALSO_EXPORTA int UploadStatusDin(int32_t* status, int32_t* error, const char* comando,
                                  char* buffer) {
    return sube("UploadStatusDin", status, error, comando, estado_de, nullptr, buffer);
}
