#pragma once
// Test bench for the TCP path: a listener on 127.0.0.1 that the fake clock
// pumps, so a printer answering seconds later costs microseconds. It plays
// the simulator by default; a test may put a responder of its own in its
// place and play a bare printer. Every connection and every byte it
// received is kept for the test to read.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "banco.h"

namespace prueba {

struct Conexion {
    int fd = -1;
    int64_t aceptada_ms = 0;  // fake time it was first seen
    std::string recibido;     // every byte the library sent on it
    dornix::LectorTramas lector;
    std::vector<dornix::Peticion> peticiones;
    std::deque<dornix::Trozo> cola;  // answer bytes due, absolute microseconds
    bool respondida = false;
};

class BancoTcp : public RelojDeBanco {
  public:
    using Respondedor =
        std::function<std::vector<dornix::Trozo>(const dornix::Peticion&, int bytes)>;

    BancoTcp() {
        dornix::Ajustes a;
        a.carpeta = carpeta.ruta();
        sim = std::make_unique<dornix::Simulador>(a);
        responder = [this](const dornix::Peticion& p, int b) { return sim->responde(p, b); };
        escucha = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in d{};
        d.sin_family = AF_INET;
        d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(escucha, reinterpret_cast<sockaddr*>(&d), sizeof d);
        listen(escucha, 16);
        socklen_t largo = sizeof d;
        getsockname(escucha, reinterpret_cast<sockaddr*>(&d), &largo);
        puerto = std::to_string(ntohs(d.sin_port));
        dn::sReiniciar_Estado();
        dn::sFijar_Reloj(&seam);
    }
    ~BancoTcp() override {
        PFcierrapuerto();
        dn::sFijar_Reloj(nullptr);
        dn::sReiniciar_Estado();
        for (auto& c : conexiones)
            if (c.fd >= 0) close(c.fd);
        close(escucha);
    }

    const char* abre() {
        Texto host("127.0.0.1"), servicio(puerto);
        return PFabrepuertoWiFi(host, servicio);
    }

    void bombear() override {
        aceptar();
        const int64_t us = t * 1000;
        for (auto& c : conexiones) {
            if (c.fd < 0) continue;
            leer(c, us);
            while (!c.cola.empty() && c.cola.front().en_us <= us) {
                entrega(c.fd, c.cola.front().bytes);
                c.cola.pop_front();
            }
            // One request per connection: once answered, the printer hangs up.
            if (c.respondida && c.cola.empty()) {
                close(c.fd);
                c.fd = -1;
            }
        }
    }
    int64_t proximo() override {
        int64_t p = -1;
        for (const auto& c : conexiones)
            if (c.fd >= 0 && !c.cola.empty() && (p < 0 || c.cola.front().en_us < p))
                p = c.cola.front().en_us;
        return p < 0 ? -1 : (p + 999) / 1000;
    }

    // Requests in the order they arrived, over all connections.
    std::vector<dornix::Peticion> peticiones() const {
        std::vector<dornix::Peticion> r;
        for (const auto& c : conexiones)
            r.insert(r.end(), c.peticiones.begin(), c.peticiones.end());
        return r;
    }
    // All bytes the library sent, over all connections.
    std::string recibido() const {
        std::string r;
        for (const auto& c : conexiones) r += c.recibido;
        return r;
    }
    void falla(const char* texto) { sim->falla_siguiente(*dornix::lee_falla(texto)); }

    Carpeta carpeta;
    std::unique_ptr<dornix::Simulador> sim;
    Respondedor responder;
    std::vector<Conexion> conexiones;
    std::string puerto;
    int escucha = -1;

  private:
    static int esperando(int fd) {
        int n = 0;
        return fd >= 0 && ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
    }
    // Sends and waits (in real time, briefly) until loopback has handed the
    // bytes over to the library's socket, so the fake clock never runs ahead
    // of bytes in transit.
    void entrega(int fd, const std::string& b) {
        const int lib = dn::estado.socket;
        const int antes = esperando(lib);
        send(fd, b.data(), b.size(), MSG_NOSIGNAL);
        for (int i = 0; i < 2000 && esperando(lib) < antes + int(b.size()); ++i) usleep(100);
    }
    void aceptar() {
        for (;;) {
            const int fd = accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            Conexion c;
            c.fd = fd;
            c.aceptada_ms = t;
            conexiones.push_back(std::move(c));
        }
    }
    void leer(Conexion& c, int64_t us) {
        char b[1024];
        // Bytes the library just sent may still be on their way through loopback.
        if (!c.respondida && !legible(c.fd, 0)) legible(c.fd, 2);
        for (;;) {
            const ssize_t n = recv(c.fd, b, sizeof b, 0);
            if (n <= 0) return;
            c.recibido.append(b, size_t(n));
            for (ssize_t i = 0; i < n; ++i) {
                auto p = c.lector.agrega(b[i]);
                if (!p || c.respondida) continue;
                c.peticiones.push_back(*p);
                c.respondida = true;
                for (auto& trozo : responder(*p, int(c.recibido.size()))) {
                    trozo.en_us += us;
                    c.cola.push_back(std::move(trozo));
                }
            }
        }
    }
};

// An answer of the printer, "OK" with the given data fields.
inline std::string respuesta_ok(uint8_t secuencia, unsigned char codigo,
                                const std::vector<std::string>& campos = {}) {
    return dornix::arma_respuesta(secuencia, codigo, 0x0600, 0, campos);
}

// A bare printer: every request is answered at once with OK.
inline BancoTcp::Respondedor siempre_ok() {
    return [](const dornix::Peticion& p, int) {
        const auto o = dornix::separa(p.carga);
        return std::vector<dornix::Trozo>{{0, respuesta_ok(p.secuencia, o.codigo)}};
    };
}

}  // namespace prueba
