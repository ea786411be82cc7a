// The table engine's memo files: reading a memo, writing a new one, and
// checking at the opening that every memo lies inside its file.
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

namespace tarvesk::dbf {

using namespace interno;

// The block a memo field of the current record points to; 0 when blank or unreadable.
std::uint64_t Tabla::bloque_memo(const Campo& c) const {
    std::string_view b = bytes(c);
    // Four-byte memo fields hold the block number in binary, little-endian; other widths hold it
    // as decimal text.
    if (c.largo == 4) return le32(reinterpret_cast<const unsigned char*>(b.data()));
    std::string t = recorta(b);
    std::uint64_t bloque = 0;
    // Text that does not start with a digit, or a number too big for 64 bits, counts as no memo.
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
    // Goes by physical number with no test of the delete mark, so a bad memo in a deleted record
    // is reported too.
    for (std::uint32_t n = 1; n <= cuenta_ && motivo.empty(); ++n) {
        if (!carga(n)) return "no se puede leer el registro " + num(n);
        for (const auto& c : campos_) {
            if (!es_memo(c.tipo)) continue;
            std::uint64_t bloque = bloque_memo(c);
            // The first test bounds the block number before it is multiplied. With 64-byte blocks
            // and a 1024-byte .fpt, block 15 passes (960 + 8) and block 16 does not (1024 + 8).
            // The memo's stored length is not checked here; memo() cuts it to the file.
            if (bloque != 0 && (bloque > tam || bloque * memo_->bloque + cabeza > tam)) {
                motivo = "el memo del campo " + c.nombre + " del registro " + num(n) +
                         " está fuera del archivo de memos"_1252;
                break;
            }
        }
    }
    // Empties the read-ahead range, so later reads do not take records from this pass.
    cache_n_ = 0;
    return motivo;
}

// An empty result can mean a blank memo, the end of the table or a failed read; the caller cannot
// tell which.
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
        // A .dbt memo stores no length here: up to 1 MiB is read and cut at the first 0x1A, or
        // kept whole if there is none.
        std::string t(std::min<std::uint64_t>(queda, 1 << 20), '\0');
        if (!lee_fd(memo_->fd, t.data(), t.size(), donde)) return "";
        return t.substr(0, t.find('\x1A'));
    }
    unsigned char mh[8];
    if (queda < 8 || !lee_fd(memo_->fd, mh, 8, donde)) return "";
    // A stored length beyond the file is cut to what is left: with 100 bytes remaining and a
    // length of 500, 92 are read.
    std::uint64_t largo = std::min<std::uint64_t>(be32(mh + 4), queda - 8);
    std::string t(largo, '\0');
    if (largo && !lee_fd(memo_->fd, t.data(), largo, donde + 8)) return "";
    return t;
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
    if (!lee_fd(memo_->fd, mh, 4, 0)) return falla("El archivo de memos está dañado"_1252);
    std::uint32_t libre = be32(mh);
    struct stat st {};
    // The free block must start past the 512-byte header and at most one block beyond the end of
    // the file. With 64-byte blocks, 7 is refused (448) and 8 accepted (512).
    if (fstat(memo_->fd, &st) != 0 || std::uint64_t(libre) * memo_->bloque < 512 ||
        std::uint64_t(libre) * memo_->bloque > std::uint64_t(st.st_size) + memo_->bloque)
        return falla("El archivo de memos está dañado: su primer bloque libre ("_1252 + num(libre) +
                     ") está fuera de él"_1252);
    std::string b(8 + texto.size(), '\0');
    auto* u = reinterpret_cast<unsigned char*>(b.data());
    pon_be32(u, 1);
    pon_be32(u + 4, static_cast<std::uint32_t>(texto.size()));
    std::memcpy(b.data() + 8, texto.data(), texto.size());
    // Rounds up to whole blocks: 100 bytes of text plus the 8-byte head take two 64-byte blocks.
    std::size_t bloques = (b.size() + memo_->bloque - 1) / memo_->bloque;
    b.resize(bloques * memo_->bloque, '\0');
    if (!escribe_fd(memo_->fd, b.data(), b.size(), std::uint64_t(libre) * memo_->bloque))
        return falla("No se puede escribir el memo: " + mensaje_errno(errno));
    // The free pointer moves only after the block is written, so a failed block write leaves it
    // unchanged and the next memo starts at the same place.
    pon_be32(mh, libre + static_cast<std::uint32_t>(bloques));
    if (!escribe_fd(memo_->fd, mh, 4, 0)) return falla("No se puede escribir el memo");
    if (c.largo == 4) {
        pon_le32(reinterpret_cast<unsigned char*>(d), libre);
    } else {
        // Decimal block numbers are right-aligned: 12 in a 10-byte field is eight blanks and "12".
        std::string t = num(libre);
        std::memset(d, ' ', c.largo);
        std::memcpy(d + c.largo - t.size(), t.data(), t.size());
    }
    return true;
}

}  // namespace tarvesk::dbf
