#include "printing/grabadora.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "comun/texto.h"
#include "data/sobrescribe.h"

namespace tarvesk {

void CarpetaRespuestas::cambia(const std::filesystem::path& carpeta) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    abierta_ = false;
    carpeta_ = carpeta;
}

bool CarpetaRespuestas::graba(const std::string& archivo, std::string_view texto) {
    if (!abierta_) {
        fd_ = ::open(carpeta_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        abierta_ = true;
    }
    // Only a file is written: a link (the program's own) is refused, and a
    // pipe or socket fails on opening (no reader: nothing waits for one) or
    // on finding its end. The file under the exact name is the usual case
    // (the Z fetch makes it beforehand); only without it is the folder
    // searched, so that an earlier answer under another letter case is
    // replaced, not left beside.
    constexpr int modo = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = fd_ >= 0 ? ::openat(fd_, archivo.c_str(), modo)
                      : ::open((carpeta_ / archivo).c_str(), modo);
    if (fd < 0 && (errno == ENOENT || errno == ELOOP)) {
        auto ruta = busca_sin_caso(carpeta_, archivo).value_or(carpeta_ / archivo);
        fd = ::open(ruta.c_str(), modo | O_CREAT, 0644);
    }
    if (fd < 0) return false;
    // An earlier answer is written over, never emptied first (see sobrescribe.h);
    // its length from its end, a quarter of the cost of a stat here.
    const off_t largo = ::lseek(fd, 0, SEEK_END);
    bool ok = largo >= 0 && escribe_entero(fd, texto, largo);
    return ::close(fd) == 0 && ok;
}

void GrabadoraRespuestas::encarga(const std::filesystem::path& carpeta, std::string archivo,
                                  std::string texto, std::size_t fila) {
    if (carpetas_.empty() || carpetas_.back().native() != carpeta.native())
        carpetas_.push_back(carpeta);
    pendientes_.push_back({carpetas_.size() - 1, std::move(archivo), std::move(texto), fila});
}

std::vector<GrabadoraRespuestas::Fallo> GrabadoraRespuestas::graba() {
    std::vector<Fallo> fallos;
    for (auto& p : pendientes_) {
        const auto& carpeta = carpetas_[p.carpeta];
        if (carpeta_.carpeta().native() != carpeta.native()) carpeta_.cambia(carpeta);
        bool ok = carpeta_.graba(p.archivo, p.texto);
        std::string clave = mayusculas(p.archivo);
        if (ok) {
            hechas_.fallidas.erase(clave);
            hechas_.textos[std::move(clave)] = std::move(p.texto);
        } else {
            hechas_.textos.erase(clave);
            hechas_.fallidas.insert(std::move(clave));
            fallos.push_back({p.fila, std::move(p.archivo)});
        }
    }
    pendientes_.clear();
    carpetas_.clear();
    // The next run opens the folder again, as a run of its own would.
    carpeta_.cambia({});
    return fallos;
}

RespuestasGrabadas GrabadoraRespuestas::toma() {
    graba();
    return std::exchange(hechas_, {});
}

}  // namespace tarvesk
