// The table engine's header and fields: opening (and refusing a damaged
// file with its reason), creating, and finding fields.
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

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/dbf_interno.h"
#include "data/fecha_dbf.h"
#include "data/sobrescribe.h"

namespace tarvesk::dbf {

using namespace interno;

namespace {

// What the opening of a table reads at once: the header and, in a small
// table, every record.
constexpr std::uint64_t kLecturaInicial = 4096;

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

}  // namespace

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
        error = "El archivo " + ruta.string() +
                (modo == Apertura::exclusiva
                     ? " está en uso por otro proceso"_1252
                     : " está abierto en forma exclusiva por otro proceso"_1252);
        return nullptr;
    }
    if (!t->valida(error)) return nullptr;
    // An opened table stands on its first visible record, from the count
    // and the records just read.
    t->visible_desde(1);
    return t;
}

bool Tabla::valida(std::string& error) {
    auto danado = [&](const std::string& motivo) {
        error = "El archivo " + ruta_.string() + " está dañado: "_1252 + motivo;
        return false;
    };
    struct stat st {};
    if (fstat(fd_, &st) != 0) return danado(mensaje_errno(errno));
    std::uint64_t tam = st.st_size;
    // The header with whatever of the first records its first page holds,
    // in one read: small tables come whole.
    std::string cab(std::min<std::uint64_t>(tam, kLecturaInicial), '\0');
    if (tam < 32 || !lee(cab.data(), cab.size(), 0))
        return danado("la cabecera está incompleta ("_1252 + num(tam) + " bytes)");
    const auto* h = reinterpret_cast<const unsigned char*>(cab.data());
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
    if (cab.size() < cabecera_) {
        const std::size_t leido = cab.size();
        cab.resize(cabecera_);
        if (!lee(cab.data() + leido, cabecera_ - leido, leido))
            return danado("no se puede leer la cabecera");
    }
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
    pon_blanco();
    // The whole records read with the header serve the first scan.
    if (std::uint32_t enteros = static_cast<std::uint32_t>(
            std::min<std::uint64_t>((cab.size() - cabecera_) / largo_, cuenta_))) {
        cache_.assign(cab, cabecera_, std::size_t(enteros) * largo_);
        cache_desde_ = 1;
        cache_n_ = enteros;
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
            // Nor far past the file's end: writing there would make a huge sparse file.
            if (struct stat mst{};
                fstat(memo_->fd, &mst) != 0 || std::uint64_t(be32(mh)) * memo_->bloque >
                                                   std::uint64_t(mst.st_size) + memo_->bloque)
                return danado("el archivo de memos declara libre el bloque " + num(be32(mh)) +
                              ", más allá de su fin"_1252);
        } else {
            return danado("el archivo de memos está incompleto"_1252);
        }
        if (std::string motivo = memo_fuera(); !motivo.empty()) return danado(motivo);
    }
    return true;
}

void Tabla::pon_blanco() {
    const bool vfp = es_vfp(tipo_);
    blanco_.assign(largo_, ' ');
    for (const auto& c : campos_) {
        bool ceros = c.tipo == 'T' || c.tipo == 'I' || c.tipo == 'B' || c.tipo == 'Y' ||
                     c.tipo == '0' || (vfp && es_memo(c.tipo));
        if (ceros) std::memset(blanco_.data() + c.desplazamiento, 0, c.largo);
    }
}

bool Tabla::crea(const fs::path& ruta, const std::vector<Campo>& dados, std::string& error) {
    bool creada = false;
    return crea_con(ruta, dados, {}, error, creada);
}

bool Tabla::crea_con(const fs::path& ruta, const std::vector<Campo>& dados, const Lote& registros,
                     std::string& error, bool& creada, Archivo* hecho) {
    creada = false;
    if (hecho) *hecho = {};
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
            error = "Nombre de campo inválido: \""_1252 + d.nombre + "\"";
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

    // The records, encoded before anything is written (memos take their
    // blocks in the memo file, so a memo table gets them appended once made).
    std::string motivo;  // why a record cannot be written, told once the table is made
    std::string con_registros;
    if (!registros.empty() && !memo) {
        Tabla t;
        t.ruta_ = ruta;
        t.modo_ = Apertura::exclusiva;
        t.cabecera_ = cabecera;
        t.largo_ = largo;
        t.campos_ = campos;
        t.desc_autoinc_.assign(campos.size(), -1);
        t.pon_blanco();
        std::string bloque;
        bloque.reserve(cabecera + registros.size() * std::size_t(largo) + 1);
        bloque.append(h, 0, cabecera);
        ModeloValores modelo;
        for (std::size_t i = 0; i < registros.size(); ++i) {
            bloque += t.blanco_;
            if (!t.codifica_registro(registros[i], bloque.data() + bloque.size() - largo, modelo)) {
                motivo = t.error_;
                break;
            }
        }
        if (motivo.empty()) {
            bloque += '\x1A';
            pon_le32(reinterpret_cast<unsigned char*>(bloque.data()) + 4,
                     static_cast<std::uint32_t>(registros.size()));
            con_registros = std::move(bloque);
        }
    }

    if (!escribe_nueva(ruta, con_registros.empty() ? h : con_registros, error)) return false;
    if (memo) {
        std::string mh(512, '\0');
        auto* m = reinterpret_cast<unsigned char*>(mh.data());
        pon_be32(m, 512 / 64);  // next free block
        m[7] = 64;              // block size
        fs::path fpt = ruta;
        fpt.replace_extension(".fpt");
        int e = 0;
        if (!sobrescribe(fpt, mh, e)) {
            error = "No se puede crear el archivo " + fpt.string() + ": " + mensaje_errno(e);
            return false;
        }
    }
    creada = true;
    if (!motivo.empty()) {
        error = motivo;
        return false;
    }
    if (hecho && !memo) {
        hecho->bytes = con_registros.empty() ? std::move(h) : std::move(con_registros);
        hecho->cabecera = cabecera;
        hecho->largo = largo;
        hecho->cuenta = static_cast<std::uint32_t>(registros.size());
        return true;
    }
    if (registros.empty() || !con_registros.empty()) return true;
    auto t = abre(ruta, Apertura::exclusiva, error);
    if (!t) return false;
    if (!t->agrega_lote(registros)) {
        error = t->error();
        return false;
    }
    return true;
}

bool Tabla::escribe_nueva(const fs::path& ruta, std::string_view datos, std::string& error) {
    // A table someone else holds is not replaced under them; the one made
    // here is held until it is written.
    int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "No se puede crear el archivo " + ruta.string() + ": " + mensaje_errno(errno);
        return false;
    }
    if (!cerrojo(fd, F_WRLCK, kTablaDesde, kMarca - kTablaDesde + 1)) {
        ::close(fd);
        error = "El archivo " + ruta.string() + " está en uso por otro proceso"_1252;
        return false;
    }
    std::error_code ec;
    // An old memo file beside it goes, under whatever spelling it has.
    fs::path fpt = ruta;
    fpt.replace_extension(".fpt");
    if (auto viejo = busca_sin_caso(fpt.has_parent_path() ? fpt.parent_path() : fs::path("."),
                                    fpt.filename().string()))
        fs::remove(*viejo, ec);
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && escribe_entero(fd, datos, st.st_size);
    int e = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        e = errno;
        ok = false;
    }
    if (!ok) error = "No se puede crear el archivo " + ruta.string() + ": " + mensaje_errno(e);
    return ok;
}

bool Tabla::crea_como(const fs::path& ruta, const Archivo& hecho, std::uint32_t n,
                      std::string& error) {
    if (n > hecho.cuenta ||
        hecho.bytes.size() != hecho.cabecera + std::size_t(hecho.cuenta) * hecho.largo + 1) {
        error = "No hay registros que copiar a " + ruta.string();
        return false;
    }
    // The same bytes when it holds them all, written today; else its header
    // with the new count and date before its last records.
    const Fecha f = hoy(nullptr);
    const auto* u = reinterpret_cast<const unsigned char*>(hecho.bytes.data());
    const bool de_hoy = u[1] == static_cast<unsigned char>(f.anio - 1900) &&
                        u[2] == static_cast<unsigned char>(f.mes) &&
                        u[3] == static_cast<unsigned char>(f.dia);
    if (n == hecho.cuenta && de_hoy) return escribe_nueva(ruta, hecho.bytes, error);
    std::string datos;
    datos.reserve(hecho.cabecera + std::size_t(n) * hecho.largo + 1);
    datos.append(hecho.bytes, 0, hecho.cabecera);
    datos.append(hecho.bytes, hecho.cabecera + std::size_t(hecho.cuenta - n) * hecho.largo);
    auto* h = reinterpret_cast<unsigned char*>(datos.data());
    h[1] = static_cast<unsigned char>(f.anio - 1900);
    h[2] = static_cast<unsigned char>(f.mes);
    h[3] = static_cast<unsigned char>(f.dia);
    pon_le32(h + 4, n);
    return escribe_nueva(ruta, datos, error);
}

Tabla::~Tabla() {
    if (fd_ >= 0) close(fd_);  // releases every lock of this opening
}

int Tabla::indice(std::string_view nombre) const {
    for (std::size_t i = 0; i < campos_.size(); ++i)
        if (igual_sin_caso(campos_[i].nombre, nombre)) return static_cast<int>(i);
    return -1;
}

int Tabla::indice(std::string_view nombre, std::size_t pista) const {
    if (pista < campos_.size() && igual_sin_caso(campos_[pista].nombre, nombre)) {
        // Only where no earlier field has the name too: that one would be the answer.
        if (nombres_unicos_ < 0) {
            nombres_unicos_ = 1;
            for (std::size_t i = 0; nombres_unicos_ && i < campos_.size(); ++i)
                for (std::size_t j = i + 1; j < campos_.size(); ++j)
                    if (igual_sin_caso(campos_[i].nombre, campos_[j].nombre)) {
                        nombres_unicos_ = 0;
                        break;
                    }
        }
        if (nombres_unicos_) return static_cast<int>(pista);
    }
    return indice(nombre);
}

const Campo& Tabla::campo(std::string_view nombre) const {
    int i = indice(nombre);
    if (i < 0)
        throw std::out_of_range("El campo " + std::string(nombre) + " no existe en la tabla " +
                                ruta_.filename().string());
    return campos_[i];
}

bool Tabla::copia_estructura(const fs::path& destino, std::string& error) const {
    return crea(destino, campos_, error);
}

}  // namespace tarvesk::dbf
