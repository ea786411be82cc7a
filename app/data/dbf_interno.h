#pragma once
// What the parts of the table engine share: byte order, lock offsets, whole
// reads and writes, error texts, and the memo file of an open table.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>

#include "comun/cp1252.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "data/dbf.h"

namespace tarvesk::dbf::interno {

namespace fs = std::filesystem;

// Lock bytes of the original engine, counted down from 0x7FFFFFFE.
constexpr off_t kCabecera = 0x7FFFFFFE;                 // record 0
constexpr off_t kTablaDesde = 0x7FFFFFFE - 0x07FFFFFF;  // whole-table lock start
constexpr off_t kTablaLargo = 0x07FFFFFF + 1;           // through the header byte
constexpr off_t kMarca = 0x7FFFFFFF;                    // held by every opener

constexpr int kIntentos = 100;  // tries of a record or header lock, 10 ms apart

inline std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint16_t le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
inline std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
inline void pon_le32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline void pon_be32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::string num(long long v) {
    char b[24];
    return std::string(b, std::to_chars(b, b + sizeof b, v).ptr);
}

inline bool es_memo(char t) {
    return t == 'M' || t == 'G' || t == 'W';
}

inline bool cerrojo(int fd, short tipo, off_t desde, off_t largo) {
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
inline bool completo(Op op, int fd, Byte* p, std::size_t n, std::uint64_t donde) {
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

inline bool lee_fd(int fd, void* datos, std::size_t n, std::uint64_t donde) {
    return completo(::pread, fd, static_cast<char*>(datos), n, donde);
}

inline bool escribe_fd(int fd, const void* datos, std::size_t n, std::uint64_t donde) {
    return completo(::pwrite, fd, static_cast<const char*>(datos), n, donde);
}

inline fs::path con_extension(const fs::path& ruta, const char* ext) {
    // The memo file beside a table, found without regard to case.
    fs::path p = ruta;
    p.replace_extension(ext);
    if (auto hallado =
            busca_sin_caso(p.parent_path().empty() ? "." : p.parent_path(), p.filename().string()))
        return p.parent_path().empty() ? hallado->filename() : *hallado;
    return p;
}

inline Fecha hoy(Reloj* reloj) {
    RelojSistema sistema;
    return fecha_hora_local((reloj ? *reloj : static_cast<Reloj&>(sistema)).ahora()).fecha;
}

}  // namespace tarvesk::dbf::interno

namespace tarvesk::dbf {

// The memo file (.fpt of FoxPro, .dbt of dBASE III) of an open table.
struct Tabla::Memo {
    int fd = -1;
    bool dbt = false;
    std::uint32_t bloque = 64;
    ~Memo() {
        if (fd >= 0) close(fd);
    }
};

}  // namespace tarvesk::dbf
