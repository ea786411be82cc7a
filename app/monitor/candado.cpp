#include "monitor/candado.h"

#include <fcntl.h>
#include <unistd.h>

namespace tarvesk {

Candado::Candado(const std::filesystem::path& carpeta) {
    int fd = ::open((carpeta / ".tarvesk-monitor").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &l) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

Candado::~Candado() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace tarvesk
