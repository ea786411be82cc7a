#include "texto.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "comun/cp1252.h"
#include "comun/reloj.h"

namespace tarvesk {

namespace {

bool blanco(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

constexpr const char16_t (&alto)[32] = cp1252_alto;

void pon_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string recorta(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && blanco(s[a])) ++a;
    while (b > a && blanco(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

std::string_view recorta_der_vista(std::string_view s) {
    // A table's text field is padded with spaces: eight of them at a time first.
    constexpr std::string_view espacios = "        ";
    size_t b = s.size();
    while (b >= espacios.size() && s.substr(b - espacios.size(), espacios.size()) == espacios)
        b -= espacios.size();
    while (b > 0 && blanco(s[b - 1])) --b;
    return s.substr(0, b);
}

std::string recorta_der(std::string_view s) {
    return std::string(recorta_der_vista(s));
}

std::string mayusculas(std::string_view s) {
    std::string r(s);
    for (auto& c : r) c = static_cast<char>(mayuscula_1252(static_cast<unsigned char>(c)));
    return r;
}

bool igual_sin_caso(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (mayuscula_1252(static_cast<unsigned char>(a[i])) !=
            mayuscula_1252(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string con_decimales(double v, int decimales) {
    // The exact powers of ten a double holds, as std::pow gives them.
    static constexpr double potencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double escala =
        decimales >= 0 && decimales <= 22 ? potencias[decimales] : std::pow(10.0, decimales);
    double k = std::round(v * escala);  // std::round rounds half away from zero
    // An amount: the whole number of hundredths (or so) written digit by
    // digit. Below 2^50 the quotient below is within a quarter of the last
    // decimal of k / escala, so the general form writes these same digits.
    if (decimales >= 0 && decimales <= 15 && std::fabs(k) < 0x1p50) {
        char buf[32];
        char* p = buf + sizeof buf;
        auto resto = static_cast<std::uint64_t>(std::fabs(k));
        for (int i = 0; i < decimales; ++i, resto /= 10) *--p = static_cast<char>('0' + resto % 10);
        if (decimales > 0) *--p = '.';
        do {
            *--p = static_cast<char>('0' + resto % 10);
            resto /= 10;
        } while (resto);
        if (k < 0) *--p = '-';
        return std::string(p, buf + sizeof buf);
    }
    double r = k / escala;
    if (r == 0) r = 0;  // no "-0.00"
    // Room for the largest double written in full (309 digits) and its decimals.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimales);
    if (res.ec != std::errc{}) res = std::to_chars(buf, buf + sizeof buf, r);
    return std::string(buf, res.ptr);
}

std::optional<double> lee_numero(std::string_view s) {
    std::string t = recorta(s);
    if (t.empty()) return std::nullopt;
    const char* p = t.data();
    if (*p == '+') ++p;
    double v = 0;
    auto res = std::from_chars(p, t.data() + t.size(), v);
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return v;
}

std::string ceros(long long v, int ancho) {
    // The magnitude as unsigned: the most negative value has no positive twin.
    unsigned long long m = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    std::string d = std::to_string(m);
    if (static_cast<int>(d.size()) < ancho) d.insert(0, ancho - d.size(), '0');
    return v < 0 ? "-" + d : d;
}

std::string utf8_de_1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (unsigned char c : s) {
        char32_t cp = c;
        if (c >= 0x80 && c < 0xA0) cp = alto[c - 0x80] ? alto[c - 0x80] : c;
        pon_utf8(out, cp);
    }
    return out;
}

std::string cp1252_de_utf8(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            n = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            n = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = 0x110000;
            n = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        i += n;
        out += byte_1252(cp).value_or('?');
    }
    return out;
}

namespace {

// The names of a folder by their capitals, as listed at one moment. A
// folder's entries change only with its change and status times, so the
// listing stands for it while both are the same; but a timestamp only moves
// by whole clock ticks (or seconds), so a listing taken soon after a change
// could miss a second change stamped alike, and is not kept.
struct Listado {
    std::string ruta;  // as it was asked for, without a final '/'
    dev_t dispositivo = 0;
    ino_t inodo = 0;
    timespec cambio{}, estado{};
    // capitals -> every such name in the order listed, '/' between them (no
    // name holds one)
    std::unordered_map<std::string, std::string> nombres;
};

// Each name of `nombres` ('/' between them) in the order listed.
template <typename F>
void cada_nombre(std::string_view nombres, F&& f) {
    for (std::size_t desde = 0; desde <= nombres.size();) {
        std::size_t hasta = std::min(nombres.find('/', desde), nombres.size());
        f(nombres.substr(desde, hasta - desde));
        desde = hasta + 1;
    }
}

bool mismo_instante(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool mismo_estado(const Listado& l, const struct stat& st) {
    return l.dispositivo == st.st_dev && l.inodo == st.st_ino &&
           mismo_instante(l.cambio, st.st_mtim) && mismo_instante(l.estado, st.st_ctim);
}

// Only where this machine's own clock stamps the folder: on a shared folder
// a server's clock stamps it, and two writes there can look alike however
// long ago they were.
bool sello_local(int fd) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53:      // ext2, ext3, ext4
        case 0x58465342:  // xfs
        case 0x9123683E:  // btrfs
        case 0x01021994:  // tmpfs
        case 0xF2F52010:  // f2fs
            return true;
        default:
            return false;
    }
}

std::int64_t ns_de(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether any later change of the folder must stamp it differently from its
// last change, read after the kernel's clock showed `tic`. The kernel stamps
// a change with the time of its last clock tick (or a finer time, never an
// earlier one): once a tick has passed since the last change, every later
// one is stamped later. A file system that keeps whole seconds is given a
// few.
bool asentado(const struct stat& st, Reloj::Instante tic) {
    const std::int64_t ultimo = std::max(ns_de(st.st_mtim), ns_de(st.st_ctim));
    const bool a_segundos = st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0;
    const std::int64_t margen = a_segundos ? 3'000'000'000 : 1;
    auto t = std::chrono::duration_cast<std::chrono::nanoseconds>(tic.time_since_epoch());
    return t.count() - ultimo >= margen;
}

std::mutex listados_cerrojo;
std::vector<Listado> listados;  // a handful of folders: the working one, sistema, datos

std::string ruta_sin_barra(const std::filesystem::path& carpeta) {
    std::string r = carpeta.native();
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

// The names of `carpeta` equal to each of `claves` (in capitals), as a
// listing kept of the folder gives them, when one was taken under this name
// and the folder has not changed since; nullopt otherwise, without a look at
// the folder when no listing was kept under this name.
std::optional<std::vector<std::vector<std::string>>> del_listado(
    const std::filesystem::path& carpeta, const std::vector<std::string>& claves) {
    const std::string ruta = ruta_sin_barra(carpeta);
    {
        std::lock_guard<std::mutex> c(listados_cerrojo);
        if (std::none_of(listados.begin(), listados.end(),
                         [&](const Listado& l) { return l.ruta == ruta; }))
            return std::nullopt;
    }
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    std::lock_guard<std::mutex> c(listados_cerrojo);
    for (const auto& l : listados) {
        if (!mismo_estado(l, st)) continue;
        std::vector<std::vector<std::string>> r(claves.size());
        for (std::size_t k = 0; k < claves.size(); ++k)
            if (auto i = l.nombres.find(claves[k]); i != l.nombres.end())
                cada_nombre(i->second, [&](std::string_view n) { r[k].emplace_back(n); });
        return r;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The names of `carpeta` equal without regard to case to each of `claves`
// (in capitals), in the order the folder lists them; with `todas` false,
// the first one only.
using Hallados = std::unordered_map<std::string, std::vector<std::string>>;
Hallados listado_sin_caso(const std::filesystem::path& carpeta,
                          const std::vector<std::string>& claves, bool todas) {
    Hallados r;
    auto hallado = [&](const Listado& l) {
        for (const auto& clave : claves) {
            auto i = l.nombres.find(clave);
            if (i == l.nombres.end()) continue;
            auto& v = r[clave];
            if (!v.empty()) continue;  // asked twice
            cada_nombre(i->second, [&](std::string_view n) {
                if (todas || v.empty()) v.emplace_back(n);
            });
        }
    };
    // The real clock, not a test's: it is held against the file system's,
    // and read before the folder is.
    const auto tic = RelojSistema::ultimo_tic();
    struct stat st {};
    if (::stat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return r;
    {
        std::lock_guard<std::mutex> c(listados_cerrojo);
        for (const auto& l : listados)
            if (mismo_estado(l, st)) {
                hallado(l);
                return r;
            }
    }
    // The folder listed is the one opened, whatever the path names by now.
    int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return r;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return r;
    }
    const bool guardar = asentado(st, tic) && sello_local(fd);
    Listado l;
    l.ruta = ruta_sin_barra(carpeta);
    l.dispositivo = st.st_dev;
    l.inodo = st.st_ino;
    l.cambio = st.st_mtim;
    l.estado = st.st_ctim;
    // A listing that is not kept is only searched: the first name found is
    // the one a kept listing would give.
    std::unordered_set<std::string_view> buscadas(claves.begin(), claves.end());
    const bool uno = !todas && claves.size() == 1;
    alignas(dirent64) char buf[16384];
    for (bool sigue = true; sigue;) {
        ssize_t n = ::getdents64(fd, buf, sizeof buf);
        if (n <= 0) break;
        for (ssize_t p = 0; p < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + p);
            p += e->d_reclen;
            std::string_view en = e->d_name;
            if (en == "." || en == "..") continue;
            std::string k = mayusculas(en);
            if (guardar) {
                auto [i, nuevo] = l.nombres.try_emplace(std::move(k), en);
                if (!nuevo) i->second.append("/").append(en);
            } else if (buscadas.count(k)) {
                auto& v = r[k];
                if (todas || v.empty()) v.emplace_back(en);
                if (uno) {
                    sigue = false;
                    break;
                }
            }
        }
    }
    ::close(fd);
    if (!guardar) return r;
    hallado(l);
    std::lock_guard<std::mutex> c(listados_cerrojo);
    std::erase_if(listados, [&](const Listado& v) {
        return v.dispositivo == l.dispositivo && v.inodo == l.inodo;
    });
    if (listados.size() >= 8) listados.erase(listados.begin());
    listados.push_back(std::move(l));
    return r;
}

// The names found for `nombre`, as paths in `carpeta`, the exact one first.
std::vector<std::filesystem::path> en_carpeta(const std::filesystem::path& carpeta,
                                              std::string_view nombre,
                                              const std::vector<std::string>& nombres) {
    std::vector<std::filesystem::path> r;
    for (const auto& n : nombres) {
        if (n == nombre)
            r.insert(r.begin(), carpeta / n);
        else
            r.push_back(carpeta / n);
    }
    return r;
}

}  // namespace

namespace {

// The first name of `carpeta` equal to `nombre` without regard to case, in
// the folder's order (for when the exact name was looked for already).
std::optional<std::filesystem::path> primera_sin_caso(const std::filesystem::path& carpeta,
                                                      const std::string& clave) {
    auto r = listado_sin_caso(carpeta, {clave}, false);
    auto i = r.find(clave);
    if (i == r.end() || i->second.empty()) return std::nullopt;
    return carpeta / i->second.front();
}

}  // namespace

std::optional<std::filesystem::path> busca_sin_caso(const std::filesystem::path& carpeta,
                                                    std::string_view nombre) {
    std::error_code ec;
    const std::string clave = mayusculas(nombre);
    auto exacto = carpeta / std::string(nombre);
    // A kept listing answers for names the folder does not hold without a
    // look at each; the exact name, when listed, is still looked at.
    if (auto listado = del_listado(carpeta, {clave})) {
        const auto& nombres = listado->front();
        if (nombres.empty()) return std::nullopt;
        if (std::find(nombres.begin(), nombres.end(), nombre) == nombres.end())
            return carpeta / nombres.front();
    }
    if (std::filesystem::exists(exacto, ec)) return exacto;
    return primera_sin_caso(carpeta, clave);
}

namespace {

// archivo_sin_caso for one name, given the names a kept listing gives for
// it, or nullptr when none stands for the folder.
std::optional<std::filesystem::path> archivo_segun(const std::filesystem::path& carpeta,
                                                   std::string_view nombre,
                                                   const std::string& clave,
                                                   const std::vector<std::string>* listados) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exacto = carpeta / std::string(nombre);
    auto normal = [&](const fs::path& p) -> std::optional<fs::path> {
        if (fs::is_regular_file(p, ec)) return p;
        return std::nullopt;
    };
    if (listados) {
        if (listados->empty()) return std::nullopt;
        if (std::find(listados->begin(), listados->end(), nombre) == listados->end())
            return normal(carpeta / listados->front());
    }
    if (auto st = fs::status(exacto, ec); fs::exists(st))
        return fs::is_regular_file(st) ? std::optional(exacto) : std::nullopt;
    if (auto p = primera_sin_caso(carpeta, clave)) return normal(*p);
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> archivo_sin_caso(const std::filesystem::path& carpeta,
                                                      std::string_view nombre) {
    return archivo_sin_caso(carpeta, {nombre});
}

std::optional<std::filesystem::path> archivo_sin_caso(
    const std::filesystem::path& carpeta, std::initializer_list<std::string_view> nombres) {
    std::vector<std::string> claves;
    for (auto n : nombres) claves.push_back(mayusculas(n));
    const auto listado = del_listado(carpeta, claves);
    std::size_t k = 0;
    for (auto n : nombres) {
        if (auto p = archivo_segun(carpeta, n, claves[k], listado ? &(*listado)[k] : nullptr))
            return p;
        ++k;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> todas_sin_caso(const std::filesystem::path& carpeta,
                                                  std::string_view nombre) {
    const std::string clave = mayusculas(nombre);
    auto r = listado_sin_caso(carpeta, {clave}, true);
    auto i = r.find(clave);
    return i == r.end() ? std::vector<std::filesystem::path>{}
                        : en_carpeta(carpeta, nombre, i->second);
}

std::vector<std::vector<std::filesystem::path>> todas_sin_caso(
    const std::filesystem::path& carpeta, const std::vector<std::string>& nombres) {
    std::vector<std::string> claves;
    claves.reserve(nombres.size());
    for (const auto& n : nombres) claves.push_back(mayusculas(n));
    auto r = listado_sin_caso(carpeta, claves, true);
    std::vector<std::vector<std::filesystem::path>> cada;
    cada.reserve(nombres.size());
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        auto h = r.find(claves[i]);
        cada.push_back(h == r.end() ? std::vector<std::filesystem::path>{}
                                    : en_carpeta(carpeta, nombres[i], h->second));
    }
    return cada;
}

std::unordered_map<std::string, std::vector<std::string>> nombres_sin_caso(
    const std::filesystem::path& carpeta, const std::vector<std::string>& nombres) {
    std::vector<std::string> claves;
    claves.reserve(nombres.size());
    for (const auto& n : nombres) claves.push_back(mayusculas(n));
    return listado_sin_caso(carpeta, claves, true);
}

std::optional<std::string> lee_hasta_el_fin(int fd, std::size_t previsto) {
    // One byte past the size expected: the end is then seen in the first read.
    std::string texto(previsto > 0 ? previsto + 1 : 4096, '\0');
    std::size_t hecho = 0;
    for (;;) {
        if (hecho == texto.size()) texto.resize(texto.size() * 2);
        ssize_t n = ::read(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        hecho += static_cast<std::size_t>(n);
    }
    texto.resize(hecho);
    return texto;
}

std::optional<std::string> contenido_de(const std::filesystem::path& ruta) {
    int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    auto texto =
        lee_hasta_el_fin(fd, ::fstat(fd, &st) == 0 && st.st_size > 0 ? std::size_t(st.st_size) : 0);
    ::close(fd);
    return texto;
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
        case EDQUOT:
            return "el disco está lleno"_1252;
        case EROFS:
            return "el disco es de solo lectura";
        case EIO:
            return "error de entrada o salida del disco";
        default:
            return "error del sistema " + std::to_string(e);
    }
}

}  // namespace tarvesk
