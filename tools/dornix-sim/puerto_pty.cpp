#include "puerto_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace dornix {

int64_t ahora_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

SimPty::SimPty(Simulador& sim) : sim_(sim) {
    maestro_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (maestro_ < 0 || grantpt(maestro_) != 0 || unlockpt(maestro_) != 0)
        throw std::runtime_error("no se pudo crear el pseudo-terminal");
    char nombre[128];
    if (ptsname_r(maestro_, nombre, sizeof nombre) != 0)
        throw std::runtime_error("pseudo-terminal sin nombre");
    ruta_ = nombre;
    esclavo_ = open(nombre, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (esclavo_ < 0 || tcgetattr(esclavo_, &t) != 0)
        throw std::runtime_error("no se pudo abrir " + ruta_);
    cfmakeraw(&t);
    tcsetattr(esclavo_, TCSANOW, &t);
    fcntl(maestro_, F_SETFL, fcntl(maestro_, F_GETFL) | O_NONBLOCK);
}

SimPty::~SimPty() {
    if (esclavo_ >= 0) close(esclavo_);
    if (maestro_ >= 0) close(maestro_);
}

void SimPty::programa(int64_t ahora) {
    if (!pendiente_) return;
    for (Trozo& t : sim_.responde(*pendiente_, bytes_)) {
        t.en_us += ahora;
        if (!cola_.empty() && t.en_us < cola_.back().en_us) t.en_us = cola_.back().en_us;
        cola_.push_back(std::move(t));
    }
    pendiente_.reset();
}

int SimPty::bombea(int64_t ahora) {
    char b[1024];
    for (;;) {
        const ssize_t n = read(maestro_, b, sizeof b);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            // A new frame starts: the one before has all its padding.
            if (b[i] == STX && pendiente_ && !lector_.a_medias()) programa(ahora);
            if (auto p = lector_.agrega(b[i])) {
                programa(ahora);
                bytes_ = int(p->crudo.size());
                pendiente_ = std::move(p);
            } else if (pendiente_) {
                ++bytes_;
            }
        }
    }
    programa(ahora);
    std::string salida;
    while (!cola_.empty() && cola_.front().en_us <= ahora) {
        salida += cola_.front().bytes;
        cola_.pop_front();
    }
    size_t hecho = 0;
    while (hecho < salida.size()) {
        const ssize_t n = write(maestro_, salida.data() + hecho, salida.size() - hecho);
        if (n > 0) {
            hecho += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Nobody reads the port and its queue is full: the rest waits
            // for a later call, first in line, without spinning.
            cola_.push_front({ahora + 10'000, salida.substr(hecho)});
            break;
        }
    }
    return int(hecho);
}

HiloPty::HiloPty(SimPty& pty) : pty_(pty) {
    if (pipe2(despierta_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    hilo_ = std::thread([this] {
        while (!fin_) {
            const int64_t t = ahora_us();
            pty_.bombea(t);
            const int64_t prox = pty_.proximo_us();
            const int64_t espera = prox < 0 ? 50'000 : std::max<int64_t>(0, prox - ahora_us());
            timespec ts{time_t(espera / 1'000'000), long(espera % 1'000'000) * 1000};
            pollfd p[2] = {{pty_.maestro(), POLLIN, 0}, {despierta_[0], POLLIN, 0}};
            ppoll(p, 2, &ts, nullptr);
        }
    });
}

HiloPty::~HiloPty() {
    fin_ = true;
    const char c = 0;
    (void)!write(despierta_[1], &c, 1);
    hilo_.join();
    close(despierta_[0]);
    close(despierta_[1]);
}

}  // namespace dornix
