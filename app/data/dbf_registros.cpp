// The table engine's records: reading, writing, appending (one by one and
// in batches) and the locks that keep two stations apart.
#include "data/dbf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/dbf_interno.h"
#include "data/fecha_dbf.h"

namespace tarvesk::dbf {

using namespace interno;

namespace {

// An amount as con_decimales writes it, right-aligned in its field of
// `largo` bytes, spaces before, without a text made in between: the whole
// number of hundredths (or so) is written from the field's end. False, with
// nothing written, for a value con_decimales writes in its general form
// (past 2^50 units of the last decimal, more than 15 decimals) or one that
// does not fit: the caller takes the general road for those.
bool monto_en_campo(double v, int decimales, int largo, char* d) {
    // Indexed by decimales, so its sixteen entries set the limit of 15 that the next check
    // enforces.
    static constexpr double escalas[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimales < 0 || decimales > 15) return false;
    // The value becomes a whole count of its last decimal. With 2 decimals and a field of 8, -3.5
    // gives k = -350: three digits, one of them before the point, a width of 1 + 3 + 1 = 5, and
    // the field reads three spaces and then -3.50.
    const double k = std::round(v * escalas[decimales]);
    // Written as a negated "less than" so that NaN, which fails every comparison, is turned away
    // together with infinities and large values. What passes converts to an integer exactly.
    if (!(std::fabs(k) < 0x1p50)) return false;
    auto u = static_cast<std::uint64_t>(std::fabs(k));
    int cifras = 1;
    for (std::uint64_t q = u / 10; q; q /= 10) ++cifras;
    // At least one digit stands before the point: 0.05 with 2 decimals has u = 5 and a single
    // digit, 1 - 2 is negative, and the maximum of 1 gives 0.05 instead of .05.
    const int enteras = std::max(cifras - decimales, 1);
    // The sign comes from the rounded k, not from v: -0.001 with 2 decimals rounds to negative
    // zero, which is not below 0, so no minus is counted or written.
    const int ancho = enteras + (decimales > 0 ? decimales + 1 : 0) + (k < 0 ? 1 : 0);
    // The last way out with false. Up to here the field is untouched, which lets the caller go on
    // to its other formatting.
    if (ancho > largo) return false;
    // Digits come out of the remainders lowest first, so p walks back from one past the field's
    // end, and whatever lies before it at the finish is filled with spaces.
    char* p = d + largo;
    for (int i = 0; i < decimales; ++i, u /= 10) *--p = static_cast<char>('0' + u % 10);
    if (decimales > 0) *--p = '.';
    for (int i = 0; i < enteras; ++i, u /= 10) *--p = static_cast<char>('0' + u % 10);
    if (k < 0) *--p = '-';
    std::memset(d, ' ', static_cast<std::size_t>(p - d));
    return true;
}

}  // namespace

bool Tabla::lee(void* datos, std::size_t n, std::uint64_t donde) {
    if (lee_fd(fd_, datos, n, donde)) return true;
    return falla("No se puede leer " + ruta_.string());
}

// The read-only check comes before the descriptor is touched. The other writes to the table file
// in this class pass through here, so they share this check and the error text.
bool Tabla::escribe(const void* datos, std::size_t n, std::uint64_t donde) {
    if (solo_lectura_) return falla("El archivo " + ruta_.string() + " es de solo lectura");
    if (!escribe_fd(fd_, datos, n, donde))
        return falla("No se puede escribir en " + ruta_.string() + ": " + mensaje_errno(errno));
    return true;
}

// The result is false in every case, so a caller can store the message and fail in one statement:
// return falla(...).
bool Tabla::falla(std::string texto) {
    error_ = std::move(texto);
    return false;
}

// Rereads the count, four little-endian bytes at offset 4 of the header. On failure cuenta_ keeps
// its former value, so callers that ignore the result go on with the last good count.
bool Tabla::lee_cuenta() {
    unsigned char c[4];
    if (!lee(c, 4, 4)) return false;
    std::uint32_t n = le32(c);
    // Another opener writes a record before counting it, so a count the file
    // cannot hold means the header was damaged meanwhile: keep the old one.
    struct stat st {};
    // The file size is asked for only when the count changed, which keeps the usual call to one
    // small read. The product is made in 64 bits, since count times record length can pass 32.
    // With a header of 328 bytes and records of 50, a count of 10 needs a file of at least 828
    // bytes.
    if (n != cuenta_ &&
        (fstat(fd_, &st) != 0 || cabecera_ + std::uint64_t(n) * largo_ > std::uint64_t(st.st_size)))
        return falla("El archivo " + ruta_.string() + " está dañado: la cabecera declara "_1252 +
                     num(n) + " registros que el archivo no contiene");
    // A different count means that others changed the table, so the records read ahead are dropped
    // with it.
    if (n != cuenta_) cache_n_ = 0;
    cuenta_ = n;
    return true;
}

// A failed reread is not reported through the result: the last known count is returned and the
// reason stays in error_.
std::uint32_t Tabla::cuenta() {
    if (modo_ == Apertura::compartida) lee_cuenta();
    return cuenta_;
}

// Makes record n current, from the read-ahead cache when it is there. recno_ moves even when n is
// out of range or the read fails; registro_ then holds the blank record, so the field readers
// still have a full record to work on.
bool Tabla::carga(std::uint32_t n, std::uint32_t adelante) {
    recno_ = n;
    if (n < 1 || n > cuenta_) {
        registro_ = blanco_;
        return false;
    }
    // The cache covers cache_n_ records from cache_desde_ on. With cache_n_ at 0 one of the two
    // comparisons holds for any n, which is why setting it to 0 is enough to force a read.
    if (n < cache_desde_ || n >= cache_desde_ + cache_n_) {
        // About 64 KiB per read: records of 200 bytes give 65536 / 200 = 327 at a time. The
        // maximum of 1 keeps a very long record from yielding zero.
        std::uint32_t cuantos = std::max<std::uint32_t>(1, (1u << 16) / largo_);
        // Never past the last counted record. n is at most cuenta_ here, so the last term is at
        // least 1.
        cuantos = std::min({cuantos, adelante, cuenta_ - n + 1});
        cache_.resize(std::size_t(cuantos) * largo_);
        // Emptied before the read, because the buffer is about to be overwritten: after a failed
        // read its old range would vouch for bytes that are no longer those records.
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

// The count is not reread here, so a scan runs to the count known by then. Records that others
// append meanwhile enter only if some other call refreshes cuenta_.
bool Tabla::siguiente() {
    if (fin()) return false;
    return visible_desde(recno_ + 1);
}

// A record that cannot be read (the file cut short under us) ends the scan.
bool Tabla::visible_desde(std::uint32_t n) {
    // Byte 0 of a record is its deletion flag; records marked with an asterisk are passed over.
    for (; n <= cuenta_; ++n) {
        if (!carga(n)) break;
        if (registro_[0] != '*') return true;
    }
    // Parks the table one past the last record, with a blank record loaded, both at the normal end
    // and after a failed read.
    carga(cuenta_ + 1);
    return false;
}

// Goes straight to record n, deleted or not; unlike the scan it does not skip marked records, so
// the caller asks borrado() if that matters.
bool Tabla::ve(std::uint32_t n) {
    if (modo_ == Apertura::exclusiva) return carga(n);
    // Shared: the record as it is now, not as an earlier scan read it.
    if (n > cuenta_) lee_cuenta();
    // The cached copy may predate another station's change. Only one record is then asked for,
    // since the next call would throw away anything read ahead.
    cache_n_ = 0;
    return carga(n, 1);
}

bool Tabla::borrado() const {
    return !fin() && registro_[0] == '*';
}

// A view into registro_, not a copy: it goes stale as soon as another record is loaded or the
// current one is replaced.
std::string_view Tabla::bytes(const Campo& c) const {
    return std::string_view(registro_).substr(c.desplazamiento, c.largo);
}

// Gives any field as text. Binary types are formatted, B and Y with four decimals, and a date-time
// becomes fourteen digits such as 20240305143000, its milliseconds dropped.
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
        // The bytes as stored, padding spaces included; trimming is left to the caller.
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
            // The cast to a signed type matters: the stored bytes FF FF FF FF must read as -1, not
            // 4294967295.
            return static_cast<std::int32_t>(le32(u));
        case 'B': {
            double d;
            std::memcpy(&d, u, 8);
            return d;
        }
        // Y holds a 64-bit whole number of ten-thousandths: 123456 stored reads as 12.3456. memcpy
        // is used because a field may start at any offset, with no alignment for an eight-byte
        // type.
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
    // The bound lies a little under the largest 64-bit integer, about 9.223e18, because converting
    // a double outside the range is undefined in C++.
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<long long>(v);
}

// Only these four letters mean true. A blank or any other byte reads as false, so an unset field
// cannot be told from a false one here.
bool Tabla::logico(std::string_view nombre) const {
    char v = bytes(campo(nombre))[0];
    return v == 'T' || v == 't' || v == 'Y' || v == 'y';
}

Fecha Tabla::fecha(std::string_view nombre) const {
    const Campo& c = campo(nombre);
    if (c.tipo == 'T') return fecha_hora(nombre).fecha;
    std::string_view b = bytes(c);
    Fecha f;
    // Each part must be digits to its very end: in "2024 305" the month piece starts with a space,
    // from_chars refuses it and the whole date comes back empty.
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
    // fecha() calls this method only for type T, and this one calls fecha() only for the other
    // types, so the two cannot chase each other.
    if (c.tipo != 'T') return {fecha(nombre)};
    const auto* u = reinterpret_cast<const unsigned char*>(bytes(c).data());
    // Two little-endian 32-bit numbers: the day number first, the milliseconds of that day after
    // it.
    return de_juliano(le32(u), le32(u + 4));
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

// Encodes v into the c.largo bytes at d, inside a record held in memory. False leaves the reason
// in error_, and the caller must then drop that record. Types are matched strictly: text is not
// converted for a numeric field, nor a number for a text one.
bool Tabla::codifica(const Campo& c, const Valor& v, char* d) {
    auto mal = [&]() {
        return falla("Tipo de dato incorrecto para el campo " + c.nombre + " de " +
                     ruta_.filename().string());
    };
    auto blanco = [&]() {
        std::memcpy(d, blanco_.data() + c.desplazamiento, c.largo);
        return true;
    };
    // No value means blank: the field's bytes are copied from the blank record, so each type gets
    // its own empty form.
    if (std::holds_alternative<std::monostate>(v)) return blanco();
    switch (c.tipo) {
        case 'C':
        case 'V':
        case 'Q': {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return mal();
            // Longer text is cut to the field without an error and shorter text is padded with
            // spaces. Numbers, below, are refused instead, because losing digits would change the
            // amount.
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
                // The quick way first. When it declines it has written nothing, and the general
                // text below either fits or produces the error message.
                if (monto_en_campo(*x, c.decimales, c.largo, d)) return true;
                t = con_decimales(*x, c.decimales);
            } else if (auto* i = std::get_if<long long>(&v)) {
                t = num(*i);
                // Whole numbers get their decimals as zeros, never passing through a double: 12 in
                // a field with 2 decimals becomes 12.00.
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
            // A date field also takes a date-time, of which only the date is kept.
            if (auto* fh = std::get_if<FechaHora>(&v)) f = &fh->fecha;
            if (!f) return mal();
            if (f->vacia()) return blanco();
            if (!fecha_valida(*f)) return falla("Fecha inválida para el campo "_1252 + c.nombre);
            // AAAAMMDD: a valid date's year has four digits at most.
            auto cifras = [&d](int desde, int n, int v) {
                // Fills from the right, so leading zeros come by themselves: month 3 in two places
                // writes 3, then 0, giving 03.
                for (int i = desde + n - 1; i >= desde; --i, v /= 10)
                    d[i] = static_cast<char>('0' + v % 10);
            };
            cifras(0, 4, f->anio);
            cifras(4, 2, f->mes);
            cifras(6, 2, f->dia);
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
                return falla("Fecha u hora inválida para el campo "_1252 + c.nombre);
            auto [dia, ms] = a_juliano(f);
            pon_le32(reinterpret_cast<unsigned char*>(d), dia);
            pon_le32(reinterpret_cast<unsigned char*>(d) + 4, ms);
            return true;
        }
        // A double is accepted only if it is whole. The limit of 3e9 lies above the 32-bit range
        // on purpose of the next check: 2.5e9 is reported as not fitting, not as a wrong type.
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
        // The text goes to the memo file at once, before the record that will point to it is
        // written, and d receives what the record keeps.
        case 'M': {
            auto* s = std::get_if<std::string>(&v);
            if (!s) return mal();
            return escribe_memo(c, *s, d);
        }
        // Types such as Y, G and W end here: the readers above know them, but they cannot be
        // written.
        default:
            return falla("El campo " + c.nombre + " no se puede escribir");
    }
}

// Tries for the lock up to kIntentos times, 10 ms apart, so a short write by another station is
// waited out. When the whole table is already held nothing is locked. The wait goes through reloj_
// if one is set.
bool Tabla::toma(long desde, long largo) {
    if (bloqueada()) return true;
    RelojSistema sistema;
    Reloj& r = reloj_ ? *reloj_ : sistema;
    for (int i = 0; i < kIntentos; ++i) {
        if (cerrojo(fd_, F_WRLCK, desde, largo)) return true;
        r.espera(std::chrono::milliseconds(10));
    }
    return falla("La tabla " + ruta_.filename().string() + " está bloqueada por otro proceso"_1252);
}

// Mirrors toma: with the whole table held no separate lock was taken, so there is none to release.
// The table's state must therefore not change between the two calls.
void Tabla::suelta(long desde, long largo) {
    if (!bloqueada()) cerrojo(fd_, F_UNLCK, desde, largo);
}

// Seven bytes from offset 1: year less 1900, month, day, then the count at offset 4, where
// lee_cuenta reads it. For 2024 the first byte is 124. cuenta_ must already hold the new value.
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
    return agrega_lote(std::vector<Valores>{valores});
}

bool Tabla::agrega_lote(const Lote& lote) {
    if (lote.empty()) return true;
    if (solo_lectura_) return falla("El archivo " + ruta_.string() + " es de solo lectura");
    // Under the header lock: the count, the values (memos take their blocks
    // here), the autoincrement counters, the records and only then the count.
    if (!toma(kCabecera, 1)) return false;
    const std::uint32_t n = static_cast<std::uint32_t>(lote.size());
    std::string bloque;
    bool ok = lee_cuenta();
    // One byte more than the records, for the end-of-file mark. Reserving avoids moving the block
    // as it grows.
    if (ok) bloque.reserve(std::size_t(n) * largo_ + 1);
    ModeloValores modelo;
    for (std::size_t i = 0; ok && i < n; ++i) {
        bloque += blanco_;
        // The pointer is taken after the blank record has been added, since adding could move the
        // buffer; it marks the start of that last record.
        ok = codifica_registro(lote[i], bloque.data() + bloque.size() - largo_, modelo);
    }
    // Runs once every value has been encoded, so a bad value spends no numbers, and whatever was
    // given for an autoincrement field is overwritten.
    if (ok) ok = numera(bloque, n);
    if (ok) {
        // The records (with the end-of-file mark) first, the count after them.
        bloque += '\x1A';
        // Starts where the counted records end, over the former end-of-file mark. Until the header
        // is rewritten the new bytes are not counted, so readers keep seeing the old table.
        ok = escribe(bloque.data(), bloque.size(), cabecera_ + std::uint64_t(cuenta_) * largo_);
        if (ok) {
            cuenta_ += n;
            ok = escribe_cabecera();
            if (!ok) cuenta_ -= n;  // the header still counts the records before these
        }
    }
    suelta(kCabecera, 1);
    if (!ok) return false;
    // The last record added becomes the current one, taken from the block without another read.
    recno_ = cuenta_;
    registro_.assign(bloque, std::size_t(n - 1) * largo_, largo_);
    return true;
}

// The named values into a blank record.
bool Tabla::codifica_registro(const Valores& valores, char* r, ModeloValores& modelo) {
    // Held against the names kept, not against an earlier record: the
    // records of a made batch share one buffer, which holds this one's by now.
    bool mismo = modelo.hay && modelo.nombres.size() == valores.size();
    for (std::size_t j = 0; mismo && j < valores.size(); ++j)
        mismo = valores[j].first == modelo.nombres[j];
    if (!mismo) {
        modelo.hay = false;
        modelo.nombres.clear();
        modelo.donde.clear();
    }
    // Hint for indice(): the position after the field just found, which suits values given in
    // field order.
    std::size_t pista = 0;
    for (std::size_t j = 0; j < valores.size(); ++j) {
        const auto& [nombre, v] = valores[j];
        // With the same names as in the model, the field positions are reused and the search by
        // name is skipped.
        int i = mismo ? modelo.donde[j] : indice(nombre, pista);
        pista = static_cast<std::size_t>(i) + 1;
        if (i < 0)
            return falla("El campo " + nombre + " no existe en la tabla " +
                         ruta_.filename().string());
        if (!mismo) modelo.donde.push_back(i);
        if (!codifica(campos_[i], v, r + campos_[i].desplazamiento)) return false;
    }
    if (!mismo) {
        // Marked usable only after every value went in; a failure halfway leaves hay false, so a
        // partial list of positions is not used.
        modelo.hay = true;
        for (const auto& [nombre, v] : valores) modelo.nombres.push_back(nombre);
    }
    return true;
}

// Each autoincrement field of the `n` records takes the header's next values;
// the header's counter is read and rewritten once.
bool Tabla::numera(std::string& registros, std::uint32_t n) {
    for (std::size_t i = 0; i < campos_.size(); ++i) {
        // A negative entry marks a field without autoincrement; otherwise it is the offset of the
        // field's descriptor in the file.
        if (desc_autoinc_[i] < 0) continue;
        unsigned char a[5];
        if (!lee(a, 5, desc_autoinc_[i] + 19)) return false;
        std::uint32_t siguiente = le32(a);
        // At byte 19 of the descriptor come the next value, four bytes, and the step, one. With
        // next 7, step 2 and three records they get 7, 9 and 11, and 13 is stored. Only the four
        // bytes are rewritten, leaving the step alone. The caller must hold the header lock, or
        // two stations could take the same numbers.
        for (std::uint32_t k = 0; k < n; ++k, siguiente += a[4])
            pon_le32(reinterpret_cast<unsigned char*>(registros.data()) + std::size_t(k) * largo_ +
                         campos_[i].desplazamiento,
                     siguiente);
        pon_le32(a, siguiente);
        if (!escribe(a, 4, desc_autoinc_[i] + 19)) return false;
    }
    return true;
}

// Overwrites n bytes of the current record from offset desde, on disk first; the copies in memory
// follow only once that write succeeded.
bool Tabla::modifica(std::size_t desde, const char* datos, std::size_t n) {
    if (fin()) return falla("No hay registro actual en " + ruta_.filename().string());
    // Each record has a lock byte of its own, counted down from the header's: record 5 uses
    // kCabecera - 5. Stations working on different records do not wait for each other.
    off_t marca = kCabecera - recno_;
    if (!toma(marca, 1)) return false;
    bool ok = escribe(datos, n, cabecera_ + std::uint64_t(recno_ - 1) * largo_ + desde);
    suelta(marca, 1);
    if (!ok) return false;
    std::memcpy(registro_.data() + desde, datos, n);
    // The cache may hold this record too; without the update, going back to it would show the old
    // bytes.
    if (recno_ >= cache_desde_ && recno_ < cache_desde_ + cache_n_)
        std::memcpy(cache_.data() + std::size_t(recno_ - cache_desde_) * largo_ + desde, datos, n);
    return true;
}

bool Tabla::reemplaza(std::string_view nombre, const Valor& v) {
    return reemplaza(Valores{{std::string(nombre), v}});
}

bool Tabla::reemplaza(const Valores& valores) {
    if (fin()) return falla("No hay registro actual en " + ruta_.filename().string());
    // All values are encoded into a copy first, so an unknown name or a bad value returns with the
    // record unchanged on disk and in memory.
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
    // With the whole table held, the copy in memory serves. Otherwise the record is reread, so
    // that another station's changes to other fields survive this write.
    bool ok = bloqueada() ? (r = registro_, true) : lee(r.data(), largo_, donde);
    // One write covers the span from the first changed field to the end of the last. Fields at
    // offset 11 with 10 bytes and at 40 with 5 write bytes 11 to 44; those in between come from
    // the fresh copy.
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
    // Takes the merged record, so fields that others changed show up here as well.
    registro_ = r;
    if (recno_ >= cache_desde_ && recno_ < cache_desde_ + cache_n_)
        std::memcpy(cache_.data() + std::size_t(recno_ - cache_desde_) * largo_, r.data(), largo_);
    return true;
}

// Only the flag byte changes. The data stay in place, which is what lets recupera undo it until
// pack or zap removes the record.
bool Tabla::borra() {
    const char m = '*';
    return modifica(0, &m, 1);
}

bool Tabla::recupera() {
    const char m = ' ';
    return modifica(0, &m, 1);
}

// pack and zap move or drop records wholesale, which record locks do not cover, so both demand the
// table whole.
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
    // The header declares zero records before the file is cut; in the other order a failure
    // between the two would leave a count the file cannot hold.
    if (!escribe(&fin, 1, cabecera_) || !escribe_cabecera()) return false;
    if (ftruncate(fd_, cabecera_ + 1) != 0) return falla("No se puede vaciar " + ruta_.string());
    if (memo_ && !memo_->dbt) {
        unsigned char mh[4];
        // First free block after the 512-byte memo header, rounded up: blocks of 64 give 8, blocks
        // of 512 give 1. It is stored big-endian, unlike the numbers in the table.
        std::uint32_t primero = (512 + memo_->bloque - 1) / memo_->bloque;
        pon_be32(mh, primero);
        // The memo file is cut only if its header was written. A failure here does not fail zap,
        // as the table is already empty.
        if (escribe_fd(memo_->fd, mh, 4, 0)) (void)!ftruncate(memo_->fd, 512);
    }
    cache_n_ = 0;
    // With the count at 0, record 1 is past the end, so this leaves a blank current record.
    carga(1);
    return true;
}

// Slides the live records down over the deleted ones in the same file. Order is kept but record
// numbers change, so numbers remembered from before no longer hold. The memo file is not touched.
bool Tabla::pack() {
    if (!puede_reorganizar()) return false;
    lee_cuenta();
    std::uint32_t quedan = 0;
    std::string r(largo_, '\0');
    for (std::uint32_t n = 1; n <= cuenta_; ++n) {
        if (!lee(r.data(), largo_, cabecera_ + std::uint64_t(n - 1) * largo_))
            return falla("No se puede leer " + ruta_.string());
        if (r[0] == '*') continue;
        // quedan never exceeds n - 1 here, so a write lands only on records already read. If 2 of
        // 3 is deleted, record 3 goes to place 2; records before the first deleted one are not
        // rewritten.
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

// A single attempt, without the waiting that toma does and without setting an error text; the
// caller decides whether to try again.
bool Tabla::bloquea() {
    if (bloqueada()) return true;
    bloqueo_ = cerrojo(fd_, F_WRLCK, kTablaDesde, kTablaLargo);
    return bloqueo_;
}

void Tabla::desbloquea() {
    // Releases only what bloquea took, so it does nothing when no such lock is held.
    if (!bloqueo_) return;
    cerrojo(fd_, F_UNLCK, kTablaDesde, kTablaLargo);
    bloqueo_ = false;
}

}  // namespace tarvesk::dbf
