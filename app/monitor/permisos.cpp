#include "monitor/permisos.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "comun/texto.h"
#include "monitor/reclamo.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::optional<struct stat> permisos_de(const fs::path& documento) {
    struct stat st {};
    if (::stat(documento.c_str(), &st) != 0) return std::nullopt;
    return st;
}

void iguala_permisos(int fd, const std::optional<struct stat>& doc) {
    mode_t modo = doc ? (doc->st_mode & 0666) : 0600;
    // The owner first: a change of owner may clear the mode's special bits.
    if (doc && ::fchown(fd, doc->st_uid, doc->st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), doc->st_gid);
    ::fchmod(fd, modo);
}

bool escribe_atomico(const fs::path& destino, const std::string& texto,
                     const std::optional<struct stat>& doc, std::string& error) {
    fs::path tmp = destino.parent_path() /
                   ("." + destino.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "No se pudo crear " + tmp.string() + ": " + mensaje_errno(errno);
        return false;
    }
    iguala_permisos(fd, doc);
    bool ok = true;
    for (std::size_t hecho = 0; ok && hecho < texto.size();) {
        ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) hecho += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    int razon = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(tmp.c_str(), destino.c_str()) == 0) {
        sincroniza_carpeta(destino.parent_path());
        return true;
    }
    if (ok) razon = errno;
    error = "No se pudo escribir " + destino.string() + ": " + mensaje_errno(razon ? razon : EIO);
    ::unlink(tmp.c_str());
    return false;
}

bool crea_carpeta(const fs::path& carpeta, const std::optional<struct stat>& doc,
                  std::string& error) {
    std::error_code ec;
    if (fs::is_directory(carpeta, ec)) return true;
    mode_t modo = doc ? (doc->st_mode & 0666) : 0600;
    modo |= (modo & 0444) >> 2;  // search wherever reading is allowed
    if (::mkdir(carpeta.c_str(), modo | 0700) != 0 && errno != EEXIST) {
        error = "No se pudo crear la carpeta " + carpeta.string() + ": " + mensaje_errno(errno);
        return false;
    }
    int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        if (doc && ::fchown(fd, doc->st_uid, doc->st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), doc->st_gid);
        ::fchmod(fd, modo | 0700);
        ::close(fd);
    }
    sincroniza_carpeta(carpeta.parent_path());
    return true;
}

}  // namespace tarvesk
