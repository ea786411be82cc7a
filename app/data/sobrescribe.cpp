#include "data/sobrescribe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvesk {

bool escribe_entero(int fd, std::string_view datos, off_t largo_antes) {
    for (std::size_t hecho = 0; hecho < datos.size();) {
        ssize_t n =
            ::pwrite(fd, datos.data() + hecho, datos.size() - hecho, static_cast<off_t>(hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        hecho += static_cast<std::size_t>(n);
    }
    const auto largo = static_cast<off_t>(datos.size());
    return largo_antes <= largo || ::ftruncate(fd, largo) == 0;
}

bool sobrescribe(const std::filesystem::path& ruta, std::string_view datos, int& causa) {
    int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        causa = errno;
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && escribe_entero(fd, datos, st.st_size);
    causa = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        causa = errno;
        ok = false;
    }
    return ok;
}

}  // namespace tarvesk
