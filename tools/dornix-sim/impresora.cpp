#include "impresora.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <sstream>

namespace dornix {

namespace {

// Journal text: JSON string with every control or non-ASCII byte escaped.
std::string json(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            r += '\\';
            r += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            static const char* d = "0123456789abcdef";
            r += "\\u00";
            r += d[c >> 4];
            r += d[c & 0xF];
        } else {
            r += char(c);
        }
    }
    return r + "\"";
}

std::string hex2(unsigned char c) {
    static const char* d = "0123456789ABCDEF";
    return {d[c >> 4], d[c & 0xF]};
}

std::string strftime_local(std::time_t t, const char* formato) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::strftime(b, sizeof b, formato, &tm);
    return b;
}

long numero(const std::string& s) {
    long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

std::string cifras(long v, int ancho) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (int(s.size()) < ancho) s.insert(0, size_t(ancho) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

std::string linea_memoria(const RegistroZ& z) {
    std::ostringstream o;
    o << z.numero << '|' << z.fecha << '|' << z.hora << '|' << z.ultima_factura << '|' << z.facturas
      << '|' << z.ultima_nota << '|' << z.notas << '|' << z.no_fiscales << '|';
    bool primero = true;
    for (const auto& [k, v] : z.acumulados) {
        o << (primero ? "" : ";") << k << '=' << v;
        primero = false;
    }
    return o.str();
}

bool lee_linea_memoria(const std::string& linea, RegistroZ& z) {
    std::vector<std::string> p;
    std::string campo;
    std::istringstream in(linea);
    while (std::getline(in, campo, '|')) p.push_back(campo);
    if (p.size() < 8) return false;
    z = RegistroZ{};
    z.numero = int(numero(p[0]));
    z.fecha = p[1];
    z.hora = p[2];
    z.ultima_factura = numero(p[3]);
    z.facturas = numero(p[4]);
    z.ultima_nota = numero(p[5]);
    z.notas = numero(p[6]);
    z.no_fiscales = numero(p[7]);
    if (p.size() > 8) {
        std::istringstream acum(p[8]);
        while (std::getline(acum, campo, ';')) {
            const auto igual = campo.find('=');
            if (igual != std::string::npos)
                z.acumulados[campo.substr(0, igual)] = numero(campo.substr(igual + 1));
        }
    }
    return z.numero > 0;
}

Impresora::Impresora(Ajustes ajustes) : ajustes_(std::move(ajustes)) {
    if (!ajustes_.reloj) ajustes_.reloj = [] { return std::time(nullptr); };
    carga_memoria();
    if (!memoria_.empty()) {
        jornada_.ultima_factura = memoria_.back().ultima_factura;
        jornada_.ultima_nota = memoria_.back().ultima_nota;
    }
    carga_contadores();
    registra_reportes(*this);
    registra_no_fiscal(*this);
    registra_documentos(*this);
}

void Impresora::carga_memoria() {
    if (ajustes_.carpeta.empty()) return;
    std::ifstream in(ajustes_.carpeta / "memoria_fiscal.txt");
    std::string linea;
    RegistroZ z;
    while (std::getline(in, linea))
        if (lee_linea_memoria(linea, z)) memoria_.push_back(z);
}

// The day's numbers and totals, as the printer keeps them through a power
// cut: "clave valor" lines, the totals as "acumulado NOMBRE=VALOR". A
// document left open is not kept: it is gone after a restart, unnumbered.
std::string Impresora::texto_contadores() const {
    std::ostringstream o;
    o << "ultima_factura " << jornada_.ultima_factura << "\nultima_nota " << jornada_.ultima_nota
      << "\nultimo_no_fiscal " << jornada_.ultimo_no_fiscal << "\nfacturas " << jornada_.facturas
      << "\nnotas " << jornada_.notas << "\nno_fiscales " << jornada_.no_fiscales << "\n";
    for (const auto& [k, v] : jornada_.acumulados) o << "acumulado " << k << '=' << v << "\n";
    return o.str();
}

void Impresora::carga_contadores() {
    if (ajustes_.carpeta.empty()) return;
    std::ifstream in(ajustes_.carpeta / "contadores.txt");
    if (!in) return;
    Jornada j;
    for (std::string linea; std::getline(in, linea);) {
        const auto sp = linea.find(' ');
        if (sp == std::string::npos) continue;
        const std::string clave = linea.substr(0, sp), valor = linea.substr(sp + 1);
        if (clave == "ultima_factura") j.ultima_factura = numero(valor);
        if (clave == "ultima_nota") j.ultima_nota = numero(valor);
        if (clave == "ultimo_no_fiscal") j.ultimo_no_fiscal = numero(valor);
        if (clave == "facturas") j.facturas = numero(valor);
        if (clave == "notas") j.notas = numero(valor);
        if (clave == "no_fiscales") j.no_fiscales = numero(valor);
        const auto igual = valor.rfind('=');
        if (clave == "acumulado" && igual != std::string::npos)
            j.acumulados[valor.substr(0, igual)] = numero(valor.substr(igual + 1));
    }
    jornada_ = j;
    guardados_ = texto_contadores();
}

// Written whole under another name and renamed in, so a simulator killed
// meanwhile starts again from the last counters, never from half a file.
void Impresora::guarda_contadores() {
    if (ajustes_.carpeta.empty()) return;
    std::string t = texto_contadores();
    if (t == guardados_) return;
    const auto final = ajustes_.carpeta / "contadores.txt";
    const auto parcial = ajustes_.carpeta / "contadores.txt.nuevo";
    int fd = ::open(parcial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    bool ok = ::write(fd, t.data(), t.size()) == ssize_t(t.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok && ::rename(parcial.c_str(), final.c_str()) == 0) guardados_ = std::move(t);
}

RegistroZ Impresora::del_dia() const {
    RegistroZ z;
    z.numero = ultima_z() + 1;
    z.fecha = fecha();
    z.hora = hora();
    z.ultima_factura = jornada_.ultima_factura;
    z.facturas = jornada_.facturas;
    z.ultima_nota = jornada_.ultima_nota;
    z.notas = jornada_.notas;
    z.no_fiscales = jornada_.no_fiscales;
    z.acumulados = jornada_.acumulados;
    return z;
}

const RegistroZ& Impresora::cierra_dia() {
    const RegistroZ z = del_dia();
    memoria_.push_back(z);
    if (!ajustes_.carpeta.empty()) {
        std::ofstream out(ajustes_.carpeta / "memoria_fiscal.txt", std::ios::app);
        out << linea_memoria(z) << '\n';
    }
    jornada_.facturas = jornada_.notas = jornada_.no_fiscales = 0;
    jornada_.acumulados.clear();
    return memoria_.back();
}

std::time_t Impresora::ahora() const {
    return ajustes_.reloj() + desfase_;
}
void Impresora::pon_hora(std::time_t t) {
    desfase_ = t - ajustes_.reloj();
}
std::string Impresora::fecha() const {
    return strftime_local(ahora(), "%y%m%d");
}
std::string Impresora::hora() const {
    return strftime_local(ahora(), "%H%M");
}
std::string Impresora::hora_segundos() const {
    return strftime_local(ahora(), "%H%M%S");
}

Respuesta Impresora::ok(std::vector<std::string> campos) const {
    Respuesta r;
    if (jornada_.documento == Jornada::Documento::no_fiscal) r.estado1 |= kNoFiscalAbierto;
    if (jornada_.documento == Jornada::Documento::fiscal) r.estado1 |= kFiscalAbierto;
    r.campos = std::move(campos);
    return r;
}

Respuesta Impresora::error(Falta f) const {
    Respuesta r = ok({"ERROR", f.codigo});
    r.estado2 = f.estado2;
    r.error = true;
    return r;
}

void Impresora::imprime(const std::string& linea) {
    if (ajustes_.carpeta.empty()) return;
    // The roll is read by people: Windows-1252 letters become UTF-8.
    std::string utf8;
    for (unsigned char c : linea) {
        if (c < 0x80) {
            utf8 += char(c);
        } else {
            utf8 += char(0xC0 | (c >> 6));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    std::ofstream out(ajustes_.carpeta / "rollo.txt", std::ios::app);
    out << utf8 << '\n';
}

std::string Impresora::atiende(const Peticion& p, const std::string& falla) {
    if (!p.suma_ok) {
        // A corrupt frame is not answered: the library's wait ends as a time-out.
        anota(p, "", falla.empty() ? "suma incorrecta" : falla);
        return "";
    }
    const Orden o = separa(p.carga);
    const auto m = manejadores_.find(o.codigo);
    const Respuesta r = m == manejadores_.end() ? error(kDesconocido) : m->second(*this, o);
    guarda_contadores();
    const std::string trama = arma_respuesta(p.secuencia, o.codigo, r.estado1, r.estado2, r.campos);
    anota(p, trama, falla);
    return trama;
}

std::string Impresora::rechaza(const Peticion& p, Falta f, const std::string& falla) {
    const Respuesta r = error(f);
    const Orden o = separa(p.carga);
    const std::string trama = arma_respuesta(p.secuencia, o.codigo, r.estado1, r.estado2, r.campos);
    anota(p, trama, falla);
    return trama;
}

void Impresora::anota(const Peticion& p, const std::string& respuesta, const std::string& falla) {
    ++peticiones_;
    if (ajustes_.carpeta.empty()) return;
    const Orden o = separa(p.carga);
    std::ostringstream l;
    l << "{\"n\":" << peticiones_
      << ",\"hora\":" << json(strftime_local(ahora(), "%Y-%m-%dT%H:%M:%S"))
      << ",\"secuencia\":" << int(p.secuencia) << ",\"codigo\":\"" << hex2(o.codigo)
      << "\",\"campos\":[";
    const auto oculto = ocultos_.find(o.codigo);
    for (size_t i = 0; i < o.campos.size(); ++i) {
        const bool secreto = oculto != ocultos_.end() && oculto->second == i;
        l << (i ? "," : "") << (secreto ? json("********") : json(o.campos[i]));
    }
    l << "],\"suma_ok\":" << (p.suma_ok ? "true" : "false") << ",\"respuesta\":";
    if (respuesta.empty()) {
        l << "null";
    } else {
        // Status words and fields as PFultimo would show them.
        std::string texto;
        for (size_t i = 4; i < respuesta.size() && respuesta[i] != ETX; ++i)
            texto += respuesta[i] == FS ? ',' : respuesta[i];
        l << json(texto);
    }
    l << ",\"falla\":" << (falla.empty() ? "null" : json(falla)) << "}";
    std::ofstream out(ajustes_.carpeta / "diario.jsonl", std::ios::app);
    out << l.str() << '\n';
}

}  // namespace dornix
