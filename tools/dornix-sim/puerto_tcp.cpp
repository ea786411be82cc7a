#include "puerto_tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "puerto_pty.h"

namespace dornix {

SimTcp::SimTcp(Simulador& sim, uint16_t puerto) : sim_(sim) {
    escucha_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int si = 1;
    setsockopt(escucha_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(puerto);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (escucha_ < 0 || bind(escucha_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(escucha_, 8) != 0)
        throw std::runtime_error("no se pudo escuchar en 127.0.0.1");
    socklen_t largo = sizeof a;
    getsockname(escucha_, reinterpret_cast<sockaddr*>(&a), &largo);
    puerto_ = ntohs(a.sin_port);
    if (pipe2(despierta_, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    hilo_ = std::thread([this] {
        while (!fin_) {
            pollfd p[2] = {{escucha_, POLLIN, 0}, {despierta_[0], POLLIN, 0}};
            if (poll(p, 2, -1) <= 0 || fin_) continue;
            const int c = accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c >= 0) atiende(c);
        }
    });
}

SimTcp::~SimTcp() {
    fin_ = true;
    const char c = 0;
    (void)!write(despierta_[1], &c, 1);
    hilo_.join();
    close(escucha_);
    close(despierta_[0]);
    close(despierta_[1]);
}

void SimTcp::atiende(int cliente) {
    LectorTramas lector;
    std::optional<Peticion> p;
    int bytes = 0;
    const int64_t limite = ahora_us() + 5'000'000;
    while (!p && ahora_us() < limite) {
        pollfd q{cliente, POLLIN, 0};
        if (poll(&q, 1, 100) <= 0) continue;
        char b[512];
        const ssize_t n = recv(cliente, b, sizeof b, 0);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && !p; ++i) {
            ++bytes;
            p = lector.agrega(b[i]);
        }
    }
    if (p) {
        const int64_t inicio = ahora_us();
        for (const Trozo& t : sim_.responde(*p, bytes)) {
            const int64_t espera = inicio + t.en_us - ahora_us();
            if (espera > 0) std::this_thread::sleep_for(std::chrono::microseconds(espera));
            send(cliente, t.bytes.data(), t.bytes.size(), MSG_NOSIGNAL);
        }
    }
    close(cliente);
}

}  // namespace dornix
