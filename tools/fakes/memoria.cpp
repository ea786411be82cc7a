/*
 * Keeps a key=value store that survives from one call to the next, and appends calls as JSON lines
 * to a journal. A Memoria loads the whole store into a map when built and writes it back in cierra
 * or the destructor; with a file, the lock spans both, so changes made in between cannot
 * interleave with another process doing the same. Anotacion gathers arguments and extra fields
 * first, then escribe emits the line. The fiscal helpers hold no state: they work on keys such as
 * "doc" and "dia.base_a" in the Memoria they are given.
 */
#include "memoria.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <ctime>

#include "comun/texto.h"

namespace tarvesk::falsos {

namespace {

// Without a file the memory lives as long as the library stays loaded.
std::map<std::string, std::string>& memoria_local() {
    static std::map<std::string, std::string> m;
    return m;
}

// A variable that is set but empty counts as unset. An empty result sends the constructor to the
// in-process map.
std::string ruta_estado(const char* var_estado, const char* var_diario) {
    if (const char* e = std::getenv(var_estado); e && *e) return e;
    if (const char* d = std::getenv(var_diario); d && *d) return std::string(d) + ".estado";
    return "";
}

std::string lee_todo(int fd) {
    std::string s;
    char buf[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
    return s;
}

void escribe_todo(int fd, const std::string& s) {
    if (ftruncate(fd, 0) != 0) return;
    // Reading left the offset at the old end; writing there after the truncation would put a run
    // of zero bytes before the data.
    lseek(fd, 0, SEEK_SET);
    for (size_t hecho = 0; hecho < s.size();) {
        ssize_t n = write(fd, s.data() + hecho, s.size() - hecho);
        if (n <= 0) return;
        hecho += static_cast<size_t>(n);
    }
}

std::string json(std::string_view cp1252) {
    std::string r = "\"";
    for (char c : utf8_de_1252(cp1252)) {
        // Plain char may be signed: without the cast, UTF-8 bytes from 0x80 up would compare below
        // 0x20 and be escaped.
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            r += '\\';
            r += c;
        } else if (u < 0x20) {
            static const char hex[] = "0123456789abcdef";
            r += "\\u00";
            r += hex[u >> 4];
            r += hex[u & 15];
        } else {
            r += c;
        }
    }
    return r + "\"";
}

std::tm ahora() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// The order is the one montos_del_dia returns, and cierra_dia zeroes just these keys, so a new
// accumulator must be listed here too.
const char* const claves_dia[20] = {"exento",     "ncexento", "base_a",   "iva_a",    "ncbase_a",
                                    "nciva_a",    "base_b",   "iva_b",    "ncbase_b", "nciva_b",
                                    "base_c",     "iva_c",    "ncbase_c", "nciva_c",  "percibido",
                                    "npercibido", "igtf",     "vigtf",    "nc_igtf",  "vnc_igtf"};

}  // namespace

Memoria::Memoria(const char* var_estado, const char* var_diario) {
    std::string ruta = ruta_estado(var_estado, var_diario);
    if (ruta.empty()) {
        v_ = memoria_local();
        return;
    }
    fd_ = open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // A signal can interrupt flock, so it is retried; reading before the lock is held could load a
    // state another process is about to replace.
    while (flock(fd_, LOCK_EX) != 0) {
    }
    std::string s = lee_todo(fd_);
    for (size_t i = 0; i < s.size();) {
        size_t fin = s.find('\n', i);
        if (fin == std::string::npos) fin = s.size();
        std::string_view linea(s.data() + i, fin - i);
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c", so a key must not
        // contain one. Lines without '=' are dropped and vanish at the next write.
        if (size_t igual = linea.find('='); igual != std::string_view::npos)
            v_[std::string(linea.substr(0, igual))] = std::string(linea.substr(igual + 1));
        i = fin + 1;
    }
}

Memoria::~Memoria() {
    cierra();
}

void Memoria::cierra() {
    // Lets the destructor run after an explicit cierra. A second pass would find fd_ at -1 and
    // overwrite the in-process map with the emptied one.
    if (cerrada_) return;
    cerrada_ = true;
    if (fd_ < 0) {
        memoria_local() = v_;
        return;
    }
    std::string s;
    for (const auto& [k, v] : v_) s += k + "=" + v + "\n";
    escribe_todo(fd_, s);
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
    // Freed here, not later: the memory is the call's own work.
    std::map<std::string, std::string>().swap(v_);
}

std::string Memoria::texto(const std::string& clave, const std::string& omision) const {
    auto i = v_.find(clave);
    return i == v_.end() ? omision : i->second;
}

// The default serves only an absent key; a stored value with no digits reads as 0.
long long Memoria::numero(const std::string& clave, long long omision) const {
    auto i = v_.find(clave);
    return i == v_.end() ? omision : entero(i->second);
}

void Memoria::pon(const std::string& clave, std::string valor) {
    for (char& c : valor)
        if (c == '\n' || c == '\r') c = ' ';  // one value a line
    v_[clave] = std::move(valor);
}

void Memoria::pon(const std::string& clave, long long valor) {
    pon(clave, std::to_string(valor));
}

// The count is stored, so it carries over between calls: a key set to 2 yields true, true, then
// false. An absent key reads as 0 and nothing is written.
bool Memoria::falla(const std::string& clave) {
    long long n = numero(clave);
    if (n <= 0) return false;
    pon(clave, n - 1);
    return true;
}

// The pid in the key gives each process sharing the state its own flag.
bool Memoria::puerto_abierto() const {
    return numero("puerto." + std::to_string(getpid())) == 1;
}

void Memoria::puerto(bool abierto) {
    std::string clave = "puerto." + std::to_string(getpid());
    if (abierto)
        v_[clave] = "1";
    else
        v_.erase(clave);
}

// The text is encoded at once, so the view need not outlive the call.
Anotacion& Anotacion::arg(std::string_view a) {
    args_.push_back(json(a));
    return *this;
}

Anotacion& Anotacion::campo(const char* nombre, long long v) {
    // The leading comma fits because agrega puts these fields right after "res". The name is not
    // escaped, so it must need no escaping.
    extra_ += std::string(",\"") + nombre + "\":" + std::to_string(v);
    return *this;
}

void Anotacion::escribe(const char* var_diario, std::string_view resultado) {
    agrega(var_diario, json(resultado));
}

void Anotacion::escribe(const char* var_diario, long long resultado) {
    agrega(var_diario, std::to_string(resultado));
}

void Anotacion::agrega(const char* var_diario, const std::string& res) {
    const char* ruta = std::getenv(var_diario);
    if (!ruta || !*ruta) return;
    std::string l = "{\"lib\":" + json(lib_) + ",\"op\":" + json(op_) + ",\"args\":[";
    for (size_t i = 0; i < args_.size(); ++i) l += (i ? "," : "") + args_[i];
    l += "],\"res\":" + res + extra_ + ",\"pid\":" + std::to_string(getpid()) + "}\n";
    // One write on an O_APPEND descriptor: lines of separate processes never mix.
    int fd = open(ruta, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t n = write(fd, l.data(), l.size());
    (void)n;
    close(fd);
}

std::string fecha_hoy(const Memoria& m) {
    std::string f = m.texto("fecha");
    if (!f.empty()) return f;
    std::tm t = ahora();
    // tm_year counts from 1900 and tm_mon from 0: 7 March 2025 has 125 and 2, giving "250307".
    return digitos(t.tm_year % 100, 2) + digitos(t.tm_mon + 1, 2) + digitos(t.tm_mday, 2);
}

std::string hora_hoy(const Memoria& m) {
    std::string h = m.texto("hora");
    if (!h.empty()) return h;
    std::tm t = ahora();
    return digitos(t.tm_hour, 2) + digitos(t.tm_min, 2);
}

void acumula(Memoria& m, bool nota, int impuesto, long long base) {
    struct Tipo {
        const char *base, *iva, *ncbase, *nciva;
        int tasa;
    };
    static const Tipo tipos[] = {{"exento", nullptr, "ncexento", nullptr, 0},
                                 {"base_a", "iva_a", "ncbase_a", "nciva_a", 16},
                                 {"base_b", "iva_b", "ncbase_b", "nciva_b", 8},
                                 {"base_c", "iva_c", "ncbase_c", "nciva_c", 31},
                                 {"percibido", nullptr, "npercibido", nullptr, 0}};
    // A kind outside 0 to 4 is booked as kind 1.
    const Tipo& t = tipos[impuesto >= 0 && impuesto <= 4 ? impuesto : 1];
    m.suma(std::string("dia.") + (nota ? t.ncbase : t.base), base);
    // Kinds without a tax key add only their base. Tax is rounded on each call, not on the day's
    // total: base 1054 at 16 gives (16864 + 50) / 100 = 169.
    if (const char* iva = nota ? t.nciva : t.iva)
        m.suma(std::string("dia.") + iva, (base * t.tasa + 50) / 100);
}

void acumula_igtf(Memoria& m, bool nota, long long base) {
    m.suma(nota ? "dia.nc_igtf" : "dia.igtf", base);
    // Three percent, rounded to the nearest hundredth: 1050 gives (3150 + 50) / 100 = 32.
    m.suma(nota ? "dia.vnc_igtf" : "dia.vigtf", (base * 3 + 50) / 100);
}

std::vector<long long> montos_del_dia(const Memoria& m) {
    std::vector<long long> r;
    for (const char* k : claves_dia) r.push_back(m.numero(std::string("dia.") + k));
    return r;
}

void cierra_documento(Memoria& m) {
    std::string doc = m.texto("doc");
    if (doc == "factura" || doc == "nota") {
        // The document's kind doubles as the key of its running counter, which cierra_dia leaves
        // alone. With no document open, nothing advances.
        m.suma(doc, 1);
        m.suma(doc == "factura" ? "facturas_dia" : "notas_dia", 1);
    }
    m.pon("doc", "");
}

void cierra_dia(Memoria& m) {
    // The literal 0 selects the long long overload, as an integral conversion ranks ahead of one
    // to std::string.
    for (const char* k : claves_dia) m.pon(std::string("dia.") + k, 0);
}

// The sign is dropped and high digits are cut: (-7, 3) gives "007", (12345, 4) gives "2345".
std::string digitos(long long v, int ancho) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (s.size() < static_cast<size_t>(ancho))
        s.insert(0, static_cast<size_t>(ancho) - s.size(), '0');
    return s.substr(s.size() - static_cast<size_t>(ancho));
}

std::string relleno(std::string_view s, size_t ancho) {
    std::string r(s.substr(0, ancho));
    r.resize(ancho, ' ');
    return r;
}

long long centimos(std::string_view numero) {
    auto v = lee_numero(numero);
    if (!v) return 0;
    double c = *v * 100;
    // The cast truncates, so half a unit is added away from zero first: 0.29 * 100 is slightly
    // under 29 in binary and would otherwise become 28.
    return static_cast<long long>(c < 0 ? c - 0.5 : c + 0.5);
}

long long entero(std::string_view numero) {
    size_t i = 0;
    while (i < numero.size() && numero[i] == ' ') ++i;
    long long v = 0;
    // from_chars does not skip blanks, hence the loop above. It stops at the first non-digit, so
    // "12abc" gives 12, and leaves v at 0 when nothing parses or the number overflows.
    std::from_chars(numero.data() + i, numero.data() + numero.size(), v);
    return v;
}

}  // namespace tarvesk::falsos
