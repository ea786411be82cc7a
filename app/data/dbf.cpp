#include "data/dbf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "comun/texto.h"
#include "data/fecha_dbf.h"

namespace tarvesk::dbf {

namespace fs = std::filesystem;

namespace {

// Lock bytes of the original engine, counted down from 0x7FFFFFFE.
constexpr off_t kCabecera = 0x7FFFFFFE;                 // record 0
constexpr off_t kTablaDesde = 0x7FFFFFFE - 0x07FFFFFF;  // whole-table lock start
constexpr off_t kTablaLargo = 0x07FFFFFF + 1;           // through the header byte
constexpr off_t kMarca = 0x7FFFFFFF;                    // held by every opener

constexpr int kIntentos = 100;  // tries of a record or header lock, 10 ms apart

std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
void pon_le32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void pon_be32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<unsigned char>(v >> (8 * i));
}

std::string num(long long v) {
    char b[24];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

std::string hex2(unsigned v) {
    const char* d = "0123456789ABCDEF";
    return std::string("0x") + d[(v >> 4) & 15] + d[v & 15];
}

bool tipo_conocido(std::uint8_t t) {
    return t == 0x03 || t == 0x83 || t == 0xF5 || t == 0x30 || t == 0x31 || t == 0x32;
}
bool es_vfp(std::uint8_t t) {
    return t == 0x30 || t == 0x31 || t == 0x32;
}
bool es_memo(char t) {
    return t == 'M' || t == 'G' || t == 'W';
}

// Longest widths the original engine accepts for each field type.
bool largo_valido(const Campo& c, bool vfp) {
    int n = c.largo;
    switch (c.tipo) {
        case 'C':
        case 'V':
        case 'Q':
            return n >= 1 && n <= 254;
        case 'N':
        case 'F':
            return n >= 1 && n <= 20 && c.decimales >= 0 && c.decimales < n;
        case 'L':
            return n == 1;
        case 'D':
        case 'T':
        case 'B':
        case 'Y':
            return n == 8;
        case 'I':
            return n == 4;
        case 'M':
        case 'G':
        case 'W':
            return vfp ? n == 4 : n == 10;
        case '0':
            return n >= 1 && n <= 32;
        default:
            return false;
    }
}

// Why a field read from a header does not fit together, or "" when it does:
// decimals only where a number carries them, the autoincrement flags only on
// a 4-byte integer (its counter is written as 4 bytes into the record).
std::string campo_imposible(const Campo& c, bool vfp) {
    if (c.largo == 0 || !largo_valido(c, vfp))
        return "tiene una longitud imposible (" + num(c.largo) + ")";
    const int max_decimales = c.tipo == 'N' || c.tipo == 'F' ? c.largo - 1
                              : c.tipo == 'B'                ? 18
                              : c.tipo == 'Y'                ? 4
                                                             : 0;
    if (c.decimales > max_decimales) return "tiene decimales imposibles (" + num(c.decimales) + ")";
    if ((c.banderas & 0x0C) == 0x0C && (c.tipo != 'I' || c.largo != 4))
        return "es autoincremental sin ser un entero de 4 bytes";
    return "";
}

std::string mensaje_errno(int e) {
    switch (e) {
        case ENOENT:
            return "no existe";
        case EACCES:
        case EPERM:
            return "permiso denegado";
        case EISDIR:
            return "es una carpeta";
        case ENOSPC:
            return "el disco est\xE1 lleno";
        case EROFS:
            return "el disco es de solo lectura";
        default:
            return "error del sistema " + num(e);
    }
}

bool cerrojo(int fd, short tipo, off_t desde, off_t largo) {
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = desde;
    f.l_len = largo;
    // Open-file-description locks, so that two openings in one process exclude
    // each other as two stations do; process locks where they are missing.
    static int orden = F_OFD_SETLK;
    while (fcntl(fd, orden, &f) != 0) {
        if (errno == EINVAL && orden == F_OFD_SETLK) {
            orden = F_SETLK;
            f.l_pid = 0;
            continue;
        }
        if (errno != EINTR) return false;
    }
    return true;
}

// pread/pwrite of every byte, resuming after interruptions and short transfers.
template <class Op, class Byte>
bool completo(Op op, int fd, Byte* p, std::size_t n, std::uint64_t donde) {
    while (n > 0) {
        ssize_t r = op(fd, p, n, static_cast<off_t>(donde));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= r;
        donde += r;
    }
    return true;
}

bool lee_fd(int fd, void* datos, std::size_t n, std::uint64_t donde) {
    return completo(::pread, fd, static_cast<char*>(datos), n, donde);
}

bool escribe_fd(int fd, const void* datos, std::size_t n, std::uint64_t donde) {
    return completo(::pwrite, fd, static_cast<const char*>(datos), n, donde);
}

fs::path con_extension(const fs::path& ruta, const char* ext) {
    // The memo file beside a table, found without regard to case.
    fs::path p = ruta;
    p.replace_extension(ext);
    if (auto hallado =
            busca_sin_caso(p.parent_path().empty() ? "." : p.parent_path(), p.filename().string()))
        return p.parent_path().empty() ? hallado->filename() : *hallado;
    return p;
}

Fecha hoy(Reloj* reloj) {
    RelojSistema sistema;
    return fecha_hora_local((reloj ? *reloj : static_cast<Reloj&>(sistema)).ahora()).fecha;
}

}  // namespace

// The memo file (.fpt of FoxPro, .dbt of dBASE III) of an open table.
struct Tabla::Memo {
    int fd = -1;
    bool dbt = false;
    std::uint32_t bloque = 64;
    ~Memo() {
        if (fd >= 0) close(fd);
    }
};

FechaHora fecha_hora_local(Reloj::Instante t) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
    std::time_t s = static_cast<std::time_t>(ms / 1000);
    if (ms % 1000 < 0) --s;
    std::tm tm{};
    localtime_r(&s, &tm);
    return {{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday},
            tm.tm_hour,
            tm.tm_min,
            tm.tm_sec,
            static_cast<int>(((ms % 1000) + 1000) % 1000)};
}

Campo campo_c(std::string n, int largo) {
    return {std::move(n), 'C', largo};
}
Campo campo_n(std::string n, int largo, int dec) {
    return {std::move(n), 'N', largo, dec};
}
Campo campo_l(std::string n) {
    return {std::move(n), 'L', 1};
}
Campo campo_d(std::string n) {
    return {std::move(n), 'D', 8};
}
Campo campo_t(std::string n) {
    return {std::move(n), 'T', 8};
}
Campo campo_i(std::string n) {
    return {std::move(n), 'I', 4};
}
Campo campo_m(std::string n) {
    return {std::move(n), 'M', 4};
}

// ---- Opening and creating ------------------------------------------------------------

std::unique_ptr<Tabla> Tabla::abre(const fs::path& ruta, Apertura modo, std::string& error,
                                   Reloj* reloj) {
    std::unique_ptr<Tabla> t(new Tabla);
    t->ruta_ = ruta;
    t->modo_ = modo;
    t->reloj_ = reloj;
    t->fd_ = ::open(ruta.c_str(), O_RDWR | O_CLOEXEC);
    if (t->fd_ < 0 && (errno == EACCES || errno == EROFS)) {
        t->fd_ = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
        t->solo_lectura_ = true;
    }
    if (t->fd_ < 0) {
        error = "No se puede abrir el archivo " + ruta.string() + ": " + mensaje_errno(errno);
        return nullptr;
    }
    if (t->solo_lectura_ && modo == Apertura::exclusiva) {
        error = "El archivo " + ruta.string() + " es de solo lectura";
        return nullptr;
    }
    bool puesto = modo == Apertura::exclusiva
                      ? cerrojo(t->fd_, F_WRLCK, kTablaDesde, kMarca - kTablaDesde + 1)
                      : cerrojo(t->fd_, F_RDLCK, kMarca, 1);
    if (!puesto) {
        error =
            "El archivo " + ruta.string() +
            (modo == Apertura::exclusiva ? " est\xE1 en uso por otro proceso"
                                         : " est\xE1 abierto en forma exclusiva por otro proceso");
        return nullptr;
    }
    if (!t->valida(error)) return nullptr;
    t->primero();  // an opened table stands on its first visible record
    return t;
}

bool Tabla::valida(std::string& error) {
    auto danado = [&](const std::string& motivo) {
        error = "El archivo " + ruta_.string() +
                " est\xE1 da\xF1"
                "ado: " +
                motivo;
        return false;
    };
    struct stat st {};
    if (fstat(fd_, &st) != 0) return danado(mensaje_errno(errno));
    std::uint64_t tam = st.st_size;
    unsigned char h[32];
    if (tam < 32 || !lee(h, 32, 0))
        return danado("la cabecera est\xE1 incompleta (" + num(tam) + " bytes)");
    tipo_ = h[0];
    if (!tipo_conocido(tipo_)) return danado("no es una tabla conocida (tipo " + hex2(tipo_) + ")");
    cuenta_ = le32(h + 4);
    cabecera_ = le16(h + 8);
    largo_ = le16(h + 10);
    if (cabecera_ < 32 + 1)
        return danado("la longitud de la cabecera (" + num(cabecera_) + ") es imposible");
    if (cabecera_ > tam)
        return danado("la longitud de la cabecera (" + num(cabecera_) + ") excede el archivo (" +
                      num(tam) + " bytes)");
    std::string cab(cabecera_, '\0');
    if (!lee(cab.data(), cabecera_, 0)) return danado("no se puede leer la cabecera");
    const auto* u = reinterpret_cast<const unsigned char*>(cab.data());
    bool vfp = es_vfp(tipo_);
    std::uint32_t p = 32;
    int desplazamiento = 1;
    bool terminada = false;
    while (p < cabecera_) {
        if (u[p] == 0x0D) {
            terminada = true;
            break;
        }
        if (p + 32 > cabecera_) break;
        Campo c;
        const char* nombre = cab.data() + p;
        c.nombre.assign(nombre, strnlen(nombre, 11));
        c.nombre = recorta(c.nombre);
        c.tipo = static_cast<char>(u[p + 11]);
        c.largo = u[p + 16];
        c.decimales = u[p + 17];
        c.banderas = u[p + 18];
        if (std::string_view("CVQNFLDTBYIMGW0").find(c.tipo) == std::string_view::npos)
            return danado("el campo " + c.nombre + " es de un tipo desconocido (" +
                          hex2(static_cast<unsigned char>(c.tipo)) + ")");
        if (std::string motivo = campo_imposible(c, vfp); !motivo.empty())
            return danado("el campo " + c.nombre + " " + motivo);
        c.desplazamiento = desplazamiento;
        desplazamiento += c.largo;
        if ((c.banderas & 0x0C) == 0x0C)
            desc_autoinc_.push_back(static_cast<int>(p));
        else
            desc_autoinc_.push_back(-1);
        campos_.push_back(std::move(c));
        p += 32;
    }
    if (!terminada) return danado("falta la marca de fin de los campos");
    if (campos_.empty()) return danado("la tabla no tiene campos");
    if (static_cast<std::uint32_t>(desplazamiento) > largo_)
        return danado("los campos (" + num(desplazamiento) + " bytes) no caben en el registro (" +
                      num(largo_) + " bytes)");
    std::uint64_t caben = (tam - cabecera_) / largo_;
    if (cuenta_ > caben)
        return danado("la cabecera declara " + num(cuenta_) +
                      " registros y el archivo solo contiene " + num(caben));
    blanco_.assign(largo_, ' ');
    for (const auto& c : campos_) {
        bool ceros = c.tipo == 'T' || c.tipo == 'I' || c.tipo == 'B' || c.tipo == 'Y' ||
                     c.tipo == '0' || (vfp && es_memo(c.tipo));
        if (ceros) std::memset(blanco_.data() + c.desplazamiento, 0, c.largo);
    }
    bool con_memo = false;
    for (const auto& c : campos_) con_memo = con_memo || es_memo(c.tipo);
    if (con_memo) {
        memo_ = std::make_unique<Memo>();
        memo_->dbt = tipo_ == 0x03 || tipo_ == 0x83;
        fs::path mp = con_extension(ruta_, memo_->dbt ? ".dbt" : ".fpt");
        memo_->fd = ::open(mp.c_str(), (solo_lectura_ ? O_RDONLY : O_RDWR) | O_CLOEXEC);
        if (memo_->fd < 0) {
            error = "Falta el archivo de memos " + mp.string() + " de la tabla " + ruta_.string();
            return false;
        }
        unsigned char mh[8];
        if (memo_->dbt) {
            memo_->bloque = 512;
        } else if (lee_fd(memo_->fd, mh, 8, 0)) {
            std::uint32_t b = (mh[6] << 8) | mh[7];
            memo_->bloque = b ? b : 64;
            // A new memo goes to the first free block: never into the 512-byte header.
            if (std::uint64_t(be32(mh)) * memo_->bloque < 512)
                return danado("el archivo de memos declara libre el bloque " + num(be32(mh)) +
                              ", dentro de su cabecera");
        } else {
            return danado("el archivo de memos est\xE1 incompleto");
        }
        if (std::string motivo = memo_fuera(); !motivo.empty()) return danado(motivo);
    }
    return true;
}

// The block a memo field of the current record points to; 0 when blank or unreadable.
std::uint64_t Tabla::bloque_memo(const Campo& c) const {
    std::string_view b = bytes(c);
    if (c.largo == 4) return le32(reinterpret_cast<const unsigned char*>(b.data()));
    std::string t = recorta(b);
    std::uint64_t bloque = 0;
    if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), bloque).ec != std::errc{})
        return 0;
    return bloque;
}

// The first memo of a record that lies outside the memo file, said as a reason; "" when none.
std::string Tabla::memo_fuera() {
    struct stat st {};
    if (fstat(memo_->fd, &st) != 0) return "no se puede leer el archivo de memos";
    const std::uint64_t tam = st.st_size;
    const std::uint64_t cabeza = memo_->dbt ? 1 : 8;  // a block holds at least this
    std::string motivo;
    for (std::uint32_t n = 1; n <= cuenta_ && motivo.empty(); ++n) {
        if (!carga(n)) return "no se puede leer el registro " + num(n);
        for (const auto& c : campos_) {
            if (!es_memo(c.tipo)) continue;
            std::uint64_t bloque = bloque_memo(c);
            if (bloque != 0 && (bloque > tam || bloque * memo_->bloque + cabeza > tam)) {
                motivo = "el memo del campo " + c.nombre + " del registro " + num(n) +
                         " est\xE1 fuera del archivo de memos";
                break;
            }
        }
    }
    cache_n_ = 0;
    return motivo;
}

bool Tabla::crea(const fs::path& ruta, const std::vector<Campo>& dados, std::string& error) {
    std::vector<Campo> campos;
    int nulos = 0;
    bool memo = false;
    for (const auto& d : dados) {
        if (d.tipo == '0') continue;  // the null-flags field is made below
        Campo c = d;
        c.nombre = mayusculas(c.nombre);
        if (c.nombre.empty() || c.nombre.size() > 10 ||
            c.nombre.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
                std::string::npos) {
            error = "Nombre de campo inv\xE1lido: \"" + d.nombre + "\"";
            return false;
        }
        c.banderas &= 0x06;  // no autoincrement on tables we make
        if (!largo_valido(c, true)) {
            error = "El campo " + c.nombre + " tiene una longitud imposible (" + num(c.largo) + ")";
            return false;
        }
        if (c.banderas & 0x02) ++nulos;
        memo = memo || es_memo(c.tipo);
        campos.push_back(std::move(c));
    }
    if (campos.empty()) {
        error = "Una tabla necesita al menos un campo";
        return false;
    }
    if (campos.size() > 254) {
        error = "Demasiados campos (" + num(campos.size()) + ")";
        return false;
    }
    if (nulos) campos.push_back({"_NullFlags", '0', (nulos + 7) / 8, 0, 0x05});

    // A table someone else holds is not replaced under them.
    if (int fd = ::open(ruta.c_str(), O_RDWR | O_CLOEXEC); fd >= 0) {
        bool libre = cerrojo(fd, F_WRLCK, kTablaDesde, kMarca - kTablaDesde + 1);
        close(fd);
        if (!libre) {
            error = "El archivo " + ruta.string() + " est\xE1 en uso por otro proceso";
            return false;
        }
    }

    std::uint32_t largo = 1;
    for (auto& c : campos) {
        c.desplazamiento = static_cast<int>(largo);
        largo += c.largo;
    }
    std::uint32_t cabecera = 32 + 32 * static_cast<std::uint32_t>(campos.size()) + 1 + 263;
    std::string h(cabecera + 1, '\0');
    auto* u = reinterpret_cast<unsigned char*>(h.data());
    Fecha f = hoy(nullptr);
    u[0] = 0x30;
    u[1] = static_cast<unsigned char>(f.anio - 1900);
    u[2] = static_cast<unsigned char>(f.mes);
    u[3] = static_cast<unsigned char>(f.dia);
    u[8] = cabecera & 0xFF;
    u[9] = cabecera >> 8;
    u[10] = largo & 0xFF;
    u[11] = largo >> 8;
    u[28] = memo ? 0x02 : 0x00;
    u[29] = 0x03;
    for (std::size_t i = 0; i < campos.size(); ++i) {
        unsigned char* d = u + 32 + 32 * i;
        std::memcpy(d, campos[i].nombre.data(), campos[i].nombre.size());
        d[11] = static_cast<unsigned char>(campos[i].tipo);
        pon_le32(d + 12, campos[i].desplazamiento);
        d[16] = static_cast<unsigned char>(campos[i].largo);
        d[17] = static_cast<unsigned char>(campos[i].decimales);
        d[18] = campos[i].banderas;
    }
    u[32 + 32 * campos.size()] = 0x0D;
    u[cabecera] = 0x1A;

    auto escribe_nuevo = [&](const fs::path& p, const std::string& datos) {
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        bool ok = fd >= 0 && escribe_fd(fd, datos.data(), datos.size(), 0);
        int e = errno;
        if (fd >= 0) close(fd);
        if (!ok) error = "No se puede crear el archivo " + p.string() + ": " + mensaje_errno(e);
        return ok;
    };
    std::error_code ec;
    fs::path fpt = con_extension(ruta, ".fpt");
    if (fs::exists(fpt, ec)) fs::remove(fpt, ec);
    if (!escribe_nuevo(ruta, h)) return false;
    if (memo) {
        std::string mh(512, '\0');
        auto* m = reinterpret_cast<unsigned char*>(mh.data());
        pon_be32(m, 512 / 64);  // next free block
        m[7] = 64;              // block size
        fpt = ruta;
        fpt.replace_extension(".fpt");
        if (!escribe_nuevo(fpt, mh)) return false;
    }
    return true;
}

Tabla::~Tabla() {
    if (fd_ >= 0) close(fd_);  // releases every lock of this opening
}

int Tabla::indice(std::string_view nombre) const {
    for (std::size_t i = 0; i < campos_.size(); ++i)
        if (igual_sin_caso(campos_[i].nombre, nombre)) return static_cast<int>(i);
    return -1;
}

const Campo& Tabla::campo(std::string_view nombre) const {
    int i = indice(nombre);
    if (i < 0)
        throw std::out_of_range("El campo " + std::string(nombre) + " no existe en la tabla " +
                                ruta_.filename().string());
    return campos_[i];
}

// ---- Reading -------------------------------------------------------------------------

bool Tabla::lee(void* datos, std::size_t n, std::uint64_t donde) {
    if (lee_fd(fd_, datos, n, donde)) return true;
    return falla("No se puede leer " + ruta_.string());
}

bool Tabla::escribe(const void* datos, std::size_t n, std::uint64_t donde) {
    if (solo_lectura_) return falla("El archivo " + ruta_.string() + " es de solo lectura");
    if (!escribe_fd(fd_, datos, n, donde))
        return falla("No se puede escribir en " + ruta_.string() + ": " + mensaje_errno(errno));
    return true;
}

bool Tabla::falla(std::string texto) {
    error_ = std::move(texto);
    return false;
}

bool Tabla::lee_cuenta() {
    unsigned char c[4];
    if (!lee(c, 4, 4)) return false;
    std::uint32_t n = le32(c);
    // Another opener writes a record before counting it, so a count the file
    // cannot hold means the header was damaged meanwhile: keep the old one.
    struct stat st {};
    if (n != cuenta_ &&
        (fstat(fd_, &st) != 0 || cabecera_ + std::uint64_t(n) * largo_ > std::uint64_t(st.st_size)))
        return falla("El archivo " + ruta_.string() +
                     " est\xE1 da\xF1"
                     "ado: la cabecera declara " +
                     num(n) + " registros que el archivo no contiene");
    if (n != cuenta_) cache_n_ = 0;
    cuenta_ = n;
    return true;
}

std::uint32_t Tabla::cuenta() {
    if (modo_ == Apertura::compartida) lee_cuenta();
    return cuenta_;
}

bool Tabla::carga(std::uint32_t n, std::uint32_t adelante) {
    recno_ = n;
    if (n < 1 || n > cuenta_) {
        registro_ = blanco_;
        return false;
    }
    if (n < cache_desde_ || n >= cache_desde_ + cache_n_) {
        std::uint32_t cuantos = std::max<std::uint32_t>(1, (1u << 16) / largo_);
        cuantos = std::min({cuantos, adelante, cuenta_ - n + 1});
        cache_.resize(std::size_t(cuantos) * largo_);
        cache_n_ = 0;
        if (!lee(cache_.data(), cache_.size(), cabecera_ + std::uint64_t(n - 1) * largo_)) {
            registro_ = blanco_;
            return false;
        }
        cache_desde_ = n;
        cache_n_ = cuantos;
    }
    registro_.assign(cache_, std::size_t(n - cache_desde_) * largo_, largo_);
    return true;
}

bool Tabla::primero() {
    if (modo_ == Apertura::compartida) lee_cuenta();
    cache_n_ = 0;  // a new scan sees what others wrote
    return visible_desde(1);
}

bool Tabla::siguiente() {
    if (fin()) return false;
    return visible_desde(recno_ + 1);
}

// A record that cannot be read (the file cut short under us) ends the scan.
bool Tabla::visible_desde(std::uint32_t n) {
    for (; n <= cuenta_; ++n) {
        if (!carga(n)) break;
        if (registro_[0] != '*') return true;
    }
    carga(cuenta_ + 1);
    return false;
}

bool Tabla::ve(std::uint32_t n) {
    if (modo_ == Apertura::exclusiva) return carga(n);
    // Shared: the record as it is now, not as an earlier scan read it.
    if (n > cuenta_) lee_cuenta();
    cache_n_ = 0;
    return carga(n, 1);
}

bool Tabla::borrado() const {
    return !fin() && registro_[0] == '*';
}

std::string_view Tabla::bytes(const Campo& c) const {
    return std::string_view(registro_).substr(c.desplazamiento, c.largo);
}

std::string Tabla::texto(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    switch (c.tipo) {
        case 'M':
        case 'G':
        case 'W':
            return memo(nombre);
        case 'I':
        case 'B':
        case 'Y': {
            double v = numero(nombre);
            return c.tipo == 'I' ? num(static_cast<long long>(v)) : con_decimales(v, 4);
        }
        case 'T': {
            FechaHora f = fecha_hora(nombre);
            if (f.vacia()) return "";
            return ceros(f.fecha.anio, 4) + ceros(f.fecha.mes, 2) + ceros(f.fecha.dia, 2) +
                   ceros(f.hora, 2) + ceros(f.minuto, 2) + ceros(f.segundo, 2);
        }
        default:
            return std::string(bytes(c));
    }
}

double Tabla::numero(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    std::string_view b = bytes(c);
    const auto* u = reinterpret_cast<const unsigned char*>(b.data());
    switch (c.tipo) {
        case 'I':
            return static_cast<std::int32_t>(le32(u));
        case 'B': {
            double d;
            std::memcpy(&d, u, 8);
            return d;
        }
        case 'Y': {
            std::int64_t v;
            std::memcpy(&v, u, 8);
            return static_cast<double>(v) / 10000.0;
        }
        default: {
            // "inf" or "nan" is no number of a table, however a library reads it.
            double v = lee_numero(b).value_or(0.0);
            return std::isfinite(v) ? v : 0.0;
        }
    }
}

long long Tabla::entero(std::string_view nombre) const {
    // A damaged or foreign field may hold NaN or more than fits: 0 and the bounds.
    double v = numero(nombre);
    if (std::isnan(v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(v);
}

bool Tabla::logico(std::string_view nombre) const {
    char v = bytes(campo(nombre))[0];
    return v == 'T' || v == 't' || v == 'Y' || v == 'y';
}

Fecha Tabla::fecha(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    if (c.tipo == 'T') return fecha_hora(nombre).fecha;
    std::string_view b = bytes(c);
    Fecha f;
    auto parte = [&](int desde, int n, int& v) {
        auto r = std::from_chars(b.data() + desde, b.data() + desde + n, v);
        return r.ec == std::errc{} && r.ptr == b.data() + desde + n;
    };
    if (b.size() != 8 || !parte(0, 4, f.anio) || !parte(4, 2, f.mes) || !parte(6, 2, f.dia) ||
        f.mes < 1 || f.mes > 12 || f.dia < 1 || f.dia > 31)
        return {};
    return f;
}

FechaHora Tabla::fecha_hora(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    if (c.tipo != 'T') return {fecha(nombre)};
    const auto* u = reinterpret_cast<const unsigned char*>(bytes(c).data());
    return de_juliano(le32(u), le32(u + 4));
}

std::string Tabla::memo(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    if (!memo_ || fin()) return "";
    std::uint64_t bloque = bloque_memo(c);
    if (bloque == 0) return "";
    std::uint64_t donde = bloque * memo_->bloque;
    struct stat st {};
    if (fstat(memo_->fd, &st) != 0 || donde >= std::uint64_t(st.st_size)) return "";
    std::uint64_t queda = st.st_size - donde;
    if (memo_->dbt) {
        std::string t(std::min<std::uint64_t>(queda, 1 << 20), '\0');
        if (!lee_fd(memo_->fd, t.data(), t.size(), donde)) return "";
        return t.substr(0, t.find('\x1A'));
    }
    unsigned char mh[8];
    if (queda < 8 || !lee_fd(memo_->fd, mh, 8, donde)) return "";
    std::uint64_t largo = std::min<std::uint64_t>(be32(mh + 4), queda - 8);
    std::string t(largo, '\0');
    if (largo && !lee_fd(memo_->fd, t.data(), largo, donde + 8)) return "";
    return t;
}

Valor Tabla::valor(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    switch (c.tipo) {
        case 'N':
        case 'F':
        case 'B':
        case 'Y':
            return numero(nombre);
        case 'I':
            return entero(nombre);
        case 'L':
            return logico(nombre);
        case 'D':
            return fecha(nombre);
        case 'T':
            return fecha_hora(nombre);
        default:
            return texto(nombre);
    }
}

// ---- Writing -------------------------------------------------------------------------

bool Tabla::codifica(const Campo& c, const Valor& v, char* d) {
    auto mal = [&]() {
        return falla("Tipo de dato incorrecto para el campo " + c.nombre + " de " +
                     ruta_.filename().string());
    };
    auto blanco = [&]() {
        std::memcpy(d, blanco_.data() + c.desplazamiento, c.largo);
        return true;
    };
    if (std::holds_alternative<std::monostate>(v)) return blanco();
    switch (c.tipo) {
        case 'C':
        case 'V':
        case 'Q': {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return mal();
            std::size_t n = std::min<std::size_t>(s->size(), c.largo);
            std::memset(d, ' ', c.largo);
            std::memcpy(d, s->data(), n);
            return true;
        }
        case 'N':
        case 'F': {
            std::string t;
            if (auto* x = std::get_if<double>(&v)) {
                if (!std::isfinite(*x)) return mal();
                t = con_decimales(*x, c.decimales);
            } else if (auto* i = std::get_if<long long>(&v)) {
                t = num(*i);
                if (c.decimales) t += "." + std::string(c.decimales, '0');
            } else {
                return mal();
            }
            if (t.size() > std::size_t(c.largo))
                return falla("El valor " + t + " no cabe en el campo " + c.nombre + " (" +
                             num(c.largo) + "," + num(c.decimales) + ")");
            std::memset(d, ' ', c.largo);
            std::memcpy(d + c.largo - t.size(), t.data(), t.size());
            return true;
        }
        case 'L': {
            auto* b = std::get_if<bool>(&v);
            if (!b) return mal();
            d[0] = *b ? 'T' : 'F';
            return true;
        }
        case 'D': {
            const Fecha* f = std::get_if<Fecha>(&v);
            if (auto* fh = std::get_if<FechaHora>(&v)) f = &fh->fecha;
            if (!f) return mal();
            if (f->vacia()) return blanco();
            if (!fecha_valida(*f)) return falla("Fecha inv\xE1lida para el campo " + c.nombre);
            std::string t = ceros(f->anio, 4) + ceros(f->mes, 2) + ceros(f->dia, 2);
            std::memcpy(d, t.data(), 8);
            return true;
        }
        case 'T': {
            FechaHora f;
            if (auto* fh = std::get_if<FechaHora>(&v))
                f = *fh;
            else if (auto* fe = std::get_if<Fecha>(&v))
                f.fecha = *fe;
            else
                return mal();
            if (f.vacia()) return blanco();
            if (!fecha_valida(f.fecha) || f.hora < 0 || f.hora > 23 || f.minuto < 0 ||
                f.minuto > 59 || f.segundo < 0 || f.segundo > 59 || f.milisegundo < 0 ||
                f.milisegundo > 999)
                return falla("Fecha u hora inv\xE1lida para el campo " + c.nombre);
            auto [dia, ms] = a_juliano(f);
            pon_le32(reinterpret_cast<unsigned char*>(d), dia);
            pon_le32(reinterpret_cast<unsigned char*>(d) + 4, ms);
            return true;
        }
        case 'I': {
            long long i;
            if (auto* x = std::get_if<long long>(&v))
                i = *x;
            else if (auto* y = std::get_if<double>(&v);
                     y && std::isfinite(*y) && *y == std::trunc(*y) && std::fabs(*y) < 3e9)
                i = static_cast<long long>(*y);
            else
                return mal();
            if (i < INT32_MIN || i > INT32_MAX)
                return falla("El valor " + num(i) + " no cabe en el campo " + c.nombre);
            pon_le32(reinterpret_cast<unsigned char*>(d), static_cast<std::uint32_t>(i));
            return true;
        }
        case 'B': {
            double x;
            if (auto* p = std::get_if<double>(&v))
                x = *p;
            else if (auto* q = std::get_if<long long>(&v))
                x = static_cast<double>(*q);
            else
                return mal();
            std::memcpy(d, &x, 8);
            return true;
        }
        case 'M': {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return mal();
            return escribe_memo(c, *s, d);
        }
        default:
            return falla("El campo " + c.nombre + " no se puede escribir");
    }
}

bool Tabla::escribe_memo(const Campo& c, const std::string& texto, char* d) {
    if (!memo_ || memo_->dbt)
        return falla("El campo " + c.nombre + " no se puede escribir en este tipo de tabla");
    if (texto.empty()) {
        std::memcpy(d, blanco_.data() + c.desplazamiento, c.largo);
        return true;
    }
    // A new block at the end; the old one stays as garbage, as the original engine leaves it.
    unsigned char mh[4];
    if (!lee_fd(memo_->fd, mh, 4, 0))
        return falla(
            "El archivo de memos est\xE1 da\xF1"
            "ado");
    std::uint32_t libre = be32(mh);
    std::string b(8 + texto.size(), '\0');
    auto* u = reinterpret_cast<unsigned char*>(b.data());
    pon_be32(u, 1);
    pon_be32(u + 4, static_cast<std::uint32_t>(texto.size()));
    std::memcpy(b.data() + 8, texto.data(), texto.size());
    std::size_t bloques = (b.size() + memo_->bloque - 1) / memo_->bloque;
    b.resize(bloques * memo_->bloque, '\0');
    if (!escribe_fd(memo_->fd, b.data(), b.size(), std::uint64_t(libre) * memo_->bloque))
        return falla("No se puede escribir el memo: " + mensaje_errno(errno));
    pon_be32(mh, libre + static_cast<std::uint32_t>(bloques));
    if (!escribe_fd(memo_->fd, mh, 4, 0)) return falla("No se puede escribir el memo");
    if (c.largo == 4) {
        pon_le32(reinterpret_cast<unsigned char*>(d), libre);
    } else {
        std::string t = num(libre);
        std::memset(d, ' ', c.largo);
        std::memcpy(d + c.largo - t.size(), t.data(), t.size());
    }
    return true;
}

bool Tabla::toma(long desde, long largo) {
    if (bloqueada()) return true;
    RelojSistema sistema;
    Reloj& r = reloj_ ? *reloj_ : sistema;
    for (int i = 0; i < kIntentos; ++i) {
        if (cerrojo(fd_, F_WRLCK, desde, largo)) return true;
        r.espera(std::chrono::milliseconds(10));
    }
    return falla("La tabla " + ruta_.filename().string() + " est\xE1 bloqueada por otro proceso");
}

void Tabla::suelta(long desde, long largo) {
    if (!bloqueada()) cerrojo(fd_, F_UNLCK, desde, largo);
}

bool Tabla::escribe_cabecera() {
    Fecha f = hoy(reloj_);
    unsigned char h[7];
    h[0] = static_cast<unsigned char>(f.anio - 1900);
    h[1] = static_cast<unsigned char>(f.mes);
    h[2] = static_cast<unsigned char>(f.dia);
    pon_le32(h + 3, cuenta_);
    return escribe(h, 7, 1);
}

bool Tabla::agrega(const Valores& valores) {
    if (solo_lectura_) return falla("El archivo " + ruta_.string() + " es de solo lectura");
    std::string r = blanco_;
    if (!toma(kCabecera, 1)) return false;
    bool ok = lee_cuenta();
    for (const auto& [nombre, v] : valores) {
        if (!ok) break;
        int i = indice(nombre);
        if (i < 0)
            ok =
                falla("El campo " + nombre + " no existe en la tabla " + ruta_.filename().string());
        else
            ok = codifica(campos_[i], v, r.data() + campos_[i].desplazamiento);
    }
    for (std::size_t i = 0; ok && i < campos_.size(); ++i) {
        if (desc_autoinc_[i] < 0) continue;
        unsigned char a[5];
        ok = lee(a, 5, desc_autoinc_[i] + 19);
        if (!ok) break;
        std::uint32_t siguiente = le32(a);
        pon_le32(reinterpret_cast<unsigned char*>(r.data()) + campos_[i].desplazamiento, siguiente);
        pon_le32(a, siguiente + a[4]);
        ok = escribe(a, 4, desc_autoinc_[i] + 19);
    }
    if (ok) {
        // The record (with the end-of-file mark) first, the count after it.
        std::string con_fin = r + '\x1A';
        ok = escribe(con_fin.data(), con_fin.size(), cabecera_ + std::uint64_t(cuenta_) * largo_);
        if (ok) {
            ++cuenta_;
            ok = escribe_cabecera();
            if (!ok) --cuenta_;  // the header still counts the records before this one
        }
    }
    suelta(kCabecera, 1);
    if (!ok) return false;
    recno_ = cuenta_;
    registro_ = std::move(r);
    return true;
}

bool Tabla::modifica(std::size_t desde, const char* datos, std::size_t n) {
    if (fin()) return falla("No hay registro actual en " + ruta_.filename().string());
    off_t marca = kCabecera - recno_;
    if (!toma(marca, 1)) return false;
    bool ok = escribe(datos, n, cabecera_ + std::uint64_t(recno_ - 1) * largo_ + desde);
    suelta(marca, 1);
    if (!ok) return false;
    std::memcpy(registro_.data() + desde, datos, n);
    if (recno_ >= cache_desde_ && recno_ < cache_desde_ + cache_n_)
        std::memcpy(cache_.data() + std::size_t(recno_ - cache_desde_) * largo_ + desde, datos, n);
    return true;
}

bool Tabla::reemplaza(std::string_view nombre, const Valor& v) {
    return reemplaza(Valores{{std::string(nombre), v}});
}

bool Tabla::reemplaza(const Valores& valores) {
    if (fin()) return falla("No hay registro actual en " + ruta_.filename().string());
    std::string nuevo = registro_;
    std::vector<const Campo*> cambian;
    for (const auto& [nombre, v] : valores) {
        int i = indice(nombre);
        if (i < 0)
            return falla("El campo " + nombre + " no existe en la tabla " +
                         ruta_.filename().string());
        if (!codifica(campos_[i], v, nuevo.data() + campos_[i].desplazamiento)) return false;
        cambian.push_back(&campos_[i]);
    }
    if (cambian.empty()) return true;
    off_t marca = kCabecera - recno_;
    if (!toma(marca, 1)) return false;
    // Under the lock, the record as it is on disk now, with only these fields changed.
    std::string r(largo_, '\0');
    const std::uint64_t donde = cabecera_ + std::uint64_t(recno_ - 1) * largo_;
    bool ok = bloqueada() ? (r = registro_, true) : lee(r.data(), largo_, donde);
    std::size_t desde = largo_, hasta = 0;
    for (const Campo* c : cambian) {
        std::memcpy(r.data() + c->desplazamiento, nuevo.data() + c->desplazamiento, c->largo);
        desde = std::min<std::size_t>(desde, c->desplazamiento);
        hasta = std::max<std::size_t>(hasta, c->desplazamiento + c->largo);
    }
    if (!ok)
        falla("No se puede leer " + ruta_.string());
    else
        ok = escribe(r.data() + desde, hasta - desde, donde + desde);
    suelta(marca, 1);
    if (!ok) return false;
    registro_ = r;
    if (recno_ >= cache_desde_ && recno_ < cache_desde_ + cache_n_)
        std::memcpy(cache_.data() + std::size_t(recno_ - cache_desde_) * largo_, r.data(), largo_);
    return true;
}

bool Tabla::borra() {
    const char m = '*';
    return modifica(0, &m, 1);
}

bool Tabla::recupera() {
    const char m = ' ';
    return modifica(0, &m, 1);
}

bool Tabla::puede_reorganizar() {
    if (bloqueada()) return true;
    return falla("La tabla " + ruta_.filename().string() +
                 " debe estar abierta en forma exclusiva o bloqueada");
}

bool Tabla::zap() {
    if (!puede_reorganizar()) return false;
    lee_cuenta();
    cuenta_ = 0;
    const char fin = '\x1A';
    if (!escribe(&fin, 1, cabecera_) || !escribe_cabecera()) return false;
    if (ftruncate(fd_, cabecera_ + 1) != 0) return falla("No se puede vaciar " + ruta_.string());
    if (memo_ && !memo_->dbt) {
        unsigned char mh[4];
        std::uint32_t primero = (512 + memo_->bloque - 1) / memo_->bloque;
        pon_be32(mh, primero);
        if (escribe_fd(memo_->fd, mh, 4, 0)) (void)!ftruncate(memo_->fd, 512);
    }
    cache_n_ = 0;
    carga(1);
    return true;
}

bool Tabla::pack() {
    if (!puede_reorganizar()) return false;
    lee_cuenta();
    std::uint32_t quedan = 0;
    std::string r(largo_, '\0');
    for (std::uint32_t n = 1; n <= cuenta_; ++n) {
        if (!lee(r.data(), largo_, cabecera_ + std::uint64_t(n - 1) * largo_))
            return falla("No se puede leer " + ruta_.string());
        if (r[0] == '*') continue;
        if (quedan + 1 != n &&
            !escribe(r.data(), largo_, cabecera_ + std::uint64_t(quedan) * largo_))
            return false;
        ++quedan;
    }
    cuenta_ = quedan;
    const char fin = '\x1A';
    std::uint64_t final = cabecera_ + std::uint64_t(quedan) * largo_;
    if (!escribe(&fin, 1, final) || !escribe_cabecera()) return false;
    if (ftruncate(fd_, static_cast<off_t>(final + 1)) != 0)
        return falla("No se puede recortar " + ruta_.string());
    cache_n_ = 0;
    primero();
    return true;
}

bool Tabla::copia_estructura(const fs::path& destino, std::string& error) const {
    return crea(destino, campos_, error);
}

bool Tabla::bloquea() {
    if (bloqueada()) return true;
    bloqueo_ = cerrojo(fd_, F_WRLCK, kTablaDesde, kTablaLargo);
    return bloqueo_;
}

void Tabla::desbloquea() {
    if (!bloqueo_) return;
    cerrojo(fd_, F_UNLCK, kTablaDesde, kTablaLargo);
    bloqueo_ = false;
}

}  // namespace tarvesk::dbf
