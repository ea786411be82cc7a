#include "monitor/archivo_imprimir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "comun/texto.h"
#include "monitor/reclamo.h"

namespace tarvesk {

namespace fs = std::filesystem;

Patron patron_de(const Estado& e) {
    std::string p = recorta(e.c_archifis);
    if (!e.c_colai) std::erase_if(p, [](char c) { return c == '*' || c == '?'; });
    for (auto& c : p)
        if (c == '\\') c = '/';
    auto barra = p.rfind('/');
    Patron r;
    r.nombre = barra == std::string::npos ? p : p.substr(barra + 1);
    fs::path carpeta = barra == std::string::npos ? "" : p.substr(0, barra + 1);
    fs::path trabajo = e.zubica.empty() ? fs::path(".") : fs::path(e.zubica);
    r.carpeta = carpeta.is_absolute() ? carpeta : trabajo / carpeta;
    return r;
}

namespace {

// Windows-1252 capitals, one byte at a time: a tick compares every name of
// a crowded folder against the pattern.
char mayuscula(char c) {
    static const auto tabla = [] {
        std::array<char, 256> t{};
        for (int i = 0; i < 256; ++i) {
            char b = static_cast<char>(i);
            t[static_cast<std::size_t>(i)] = mayusculas(std::string_view(&b, 1))[0];
        }
        return t;
    }();
    return tabla[static_cast<unsigned char>(c)];
}

}  // namespace

bool coincide(std::string_view nombre, std::string_view patron) {
    // Greedy matching with one backtrack point: the last "*" seen.
    std::size_t n = 0, p = 0, estrella = std::string_view::npos, desde = 0;
    while (n < nombre.size()) {
        if (p < patron.size() &&
            (patron[p] == '?' || mayuscula(patron[p]) == mayuscula(nombre[n]))) {
            ++n;
            ++p;
        } else if (p < patron.size() && patron[p] == '*') {
            estrella = p++;
            desde = n;
        } else if (estrella != std::string_view::npos) {
            p = estrella + 1;
            n = ++desde;
        } else {
            return false;
        }
    }
    while (p < patron.size() && patron[p] == '*') ++p;
    return p == patron.size();
}

std::vector<std::string> lista(const Patron& p, std::set<std::string>* reclamados) {
    std::vector<std::pair<std::string, std::string>> vistos;  // capitals first, for the order
    std::vector<std::string> r;
    if (p.nombre.empty()) return r;
    DIR* d = ::opendir(p.carpeta.c_str());
    if (!d) return r;
    int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') {
            if (reclamados && es_reclamo(e->d_name))
                reclamados->insert(documento_de(e->d_name).string());
            continue;
        }
        if (!coincide(e->d_name, p.nombre)) continue;
        if (e->d_type != DT_REG) {
            struct stat st;
            if (e->d_type != DT_UNKNOWN && e->d_type != DT_LNK) continue;
            if (::fstatat(dfd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        }
        vistos.emplace_back(mayusculas(e->d_name), e->d_name);
    }
    ::closedir(d);
    // A queue is served in name order, the order a Windows folder lists.
    std::sort(vistos.begin(), vistos.end());
    r.reserve(vistos.size());
    for (auto& v : vistos) r.push_back(std::move(v.second));
    return r;
}

Escritura escritura_de(const fs::path& ruta) {
    int fd = ::open(ruta.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Escritura::ocupado;
    Escritura r = Escritura::libre;
    // A read lease is refused with EAGAIN while anyone holds the file open
    // for writing; filesystems without leases (or files of other owners)
    // refuse it otherwise, and then only the file's growth can tell.
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    else
        r = errno == EAGAIN ? Escritura::ocupado : Escritura::desconocido;
    ::close(fd);
    return r;
}

namespace {

std::int64_t ns_de(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

bool huella_de(const fs::path& ruta, Huella& h) {
    struct stat st;
    if (::stat(ruta.c_str(), &st) != 0) return false;
    h.largo = static_cast<std::uintmax_t>(st.st_size);
    h.cambio_ns = ns_de(st.st_mtim);
    h.estado_ns = ns_de(st.st_ctim);
    h.inodo = static_cast<std::uint64_t>(st.st_ino);
    h.dispositivo = static_cast<std::uint64_t>(st.st_dev);
    return true;
}

bool asentada(const Huella& h, std::chrono::system_clock::time_point leido) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(leido.time_since_epoch());
    std::int64_t ultimo = std::max(h.cambio_ns, h.estado_ns);
    return ns.count() - ultimo >= std::chrono::nanoseconds(asiento_huella).count();
}

}  // namespace tarvesk
