#include "traza.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#include <time.h>
#endif

namespace dn {

namespace {

#ifndef _WIN32
// A host whose standard output is a pipe that nobody reads any more must not
// die of SIGPIPE for a trace line: the signal is blocked on this thread for
// the write, a SIGPIPE the write raised is taken back, and the host's own
// mask and dispositions are left as they were.
class SinSigpipe {
  public:
    SinSigpipe() {
        sigemptyset(&pipa_);
        sigaddset(&pipa_, SIGPIPE);
        sigset_t pendientes;
        sigpending(&pendientes);
        ajena_ = sigismember(&pendientes, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipa_, &antes_);
    }
    ~SinSigpipe() {
        // A SIGPIPE that was pending before the write is the host's: it stays.
        if (!ajena_) {
            const timespec cero{0, 0};
            while (sigtimedwait(&pipa_, nullptr, &cero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &antes_, nullptr);
    }

  private:
    sigset_t pipa_{}, antes_{};
    bool ajena_ = false;
};
#else
struct SinSigpipe {};
#endif

}  // namespace

void sTraza(const char* formato, ...) {
    const int error = errno;
    {
        SinSigpipe guarda;
        va_list args;
        va_start(args, formato);
        std::vfprintf(stdout, formato, args);
        va_end(args);
        std::fflush(stdout);
    }
    errno = error;
}

}  // namespace dn
