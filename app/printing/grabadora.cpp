#include "printing/grabadora.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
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
    // Only a regular file is written: a link (the program's own) is refused.
    // The file under the exact name is the usual case (the Z fetch makes it
    // beforehand); only without it is the folder searched, so that an earlier
    // answer under another letter case is replaced, not left beside.
    constexpr int modo = O_WRONLY | O_NOFOLLOW | O_CLOEXEC;
    int fd = fd_ >= 0 ? ::openat(fd_, archivo.c_str(), modo)
                      : ::open((carpeta_ / archivo).c_str(), modo);
    if (fd < 0 && (errno == ENOENT || errno == ELOOP)) {
        auto ruta = busca_sin_caso(carpeta_, archivo).value_or(carpeta_ / archivo);
        fd = ::open(ruta.c_str(), modo | O_CREAT, 0644);
    }
    if (fd < 0) return false;
    // An earlier answer is written over, never emptied first (see sobrescribe.h).
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && escribe_entero(fd, texto, st.st_size);
    return ::close(fd) == 0 && ok;
}

GrabadoraRespuestas::~GrabadoraRespuestas() {
    if (!escritor_.joinable()) return;
    {
        std::lock_guard l(m_);
        fin_ = true;
    }
    hay_.notify_one();
    escritor_.join();
}

void GrabadoraRespuestas::encarga(const std::filesystem::path& carpeta, std::string archivo,
                                  std::string texto, std::size_t fila) {
    bool despierta = false;
    {
        std::lock_guard l(m_);
        if (carpetas_.empty() || carpetas_.back().native() != carpeta.native())
            carpetas_.push_back(carpeta);
        pendientes_.push_back({&carpetas_.back(), std::move(archivo), std::move(texto), fila});
        ++encargadas_;
        despierta = dormido_ && encargadas_ - escritas_ >= tanda;
    }
    if (!escritor_.joinable()) {
        // Signals stay with the program's own thread (Ctrl-C among them).
        sigset_t todas, antes;
        sigfillset(&todas);
        pthread_sigmask(SIG_SETMASK, &todas, &antes);
        escritor_ = std::thread([this] { escribe(); });
        pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    } else if (despierta) {
        hay_.notify_one();
    }
}

void GrabadoraRespuestas::escribe() {
    std::unique_lock l(m_);
    for (;;) {
        while (!fin_ && !(apura_ && escritas_ < encargadas_) && encargadas_ - escritas_ < tanda) {
            dormido_ = true;
            hay_.wait(l);
            dormido_ = false;
        }
        if (escritas_ == encargadas_) return;  // fin_, nothing left
        // Everything handed over so far, then back to sleep.
        while (escritas_ < encargadas_) {
            Pendiente& p = pendientes_[escritas_];
            l.unlock();
            bool ok = escribe(p);
            l.lock();
            p.grabada = ok;
            ++escritas_;
        }
        if (apura_) hecho_.notify_one();
    }
}

bool GrabadoraRespuestas::escribe(const Pendiente& p) {
    try {
        if (carpeta_.carpeta().native() != p.carpeta->native()) carpeta_.cambia(*p.carpeta);
        return carpeta_.graba(p.archivo, p.texto);
    } catch (const std::exception&) {
        return false;  // told as not written, like any other failure
    }
}

std::vector<GrabadoraRespuestas::Fallo> GrabadoraRespuestas::graba() {
    std::unique_lock l(m_);
    if (dormido_) {
        // The writer sleeps on fewer than a batch: writing them here is
        // sooner than waking it, and it cannot take one meanwhile.
        for (; escritas_ < encargadas_; ++escritas_) {
            Pendiente& p = pendientes_[escritas_];
            p.grabada = escribe(p);
        }
    } else if (escritas_ < encargadas_) {
        apura_ = true;
        if (dormido_) hay_.notify_one();
        hecho_.wait(l, [this] { return escritas_ == encargadas_; });
        apura_ = false;
    }
    // The writer is idle until the next answer comes.
    std::vector<Fallo> fallos;
    for (auto& p : pendientes_) {
        std::string clave = mayusculas(p.archivo);
        if (p.grabada) {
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
    encargadas_ = escritas_ = 0;
    // The next run opens the folder again, as a run of its own would.
    carpeta_.cambia({});
    return fallos;
}

RespuestasGrabadas GrabadoraRespuestas::toma() {
    graba();
    return std::exchange(hechas_, {});
}

}  // namespace tarvesk
