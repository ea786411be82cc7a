#pragma once
// Test bench: the test build of the library on a fake clock, talking over a
// real pseudo-terminal to the simulator, which the clock pumps. Waits of
// seconds take microseconds; only the kernel's own hand-over of bytes
// between the two ends of the terminal is waited for in real time.
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/dn.h"
#include "driver/estado.h"
#include "driver/reloj.h"
#include "puerto_pty.h"
#include "simulador.h"

namespace prueba {

inline bool legible(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// A fresh folder under /tmp, removed at the end.
class Carpeta {
  public:
    Carpeta() {
        char plantilla[] = "/tmp/dn-prueba-XXXXXX";
        ruta_ = mkdtemp(plantilla);
    }
    ~Carpeta() { std::filesystem::remove_all(ruta_); }
    const std::filesystem::path& ruta() const { return ruta_; }
    std::string lee(const char* nombre) const {
        std::ifstream in(ruta_ / nombre, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    std::filesystem::path ruta_;
};

// Fake milliseconds; an implementation of the library's clock seam.
class RelojDeBanco {
  public:
    int64_t t = 1'000'000;
    dn::RelojPrueba seam{&ahora, &esperar, this};
    // Called at every wait: moves the simulator's bytes.
    virtual void bombear() {}
    // Next moment something is due, or -1.
    virtual int64_t proximo() { return -1; }
    virtual ~RelojDeBanco() = default;

  protected:
    bool por_llegar = false;  // bytes written towards the library, not yet seen there

  private:
    static int64_t ahora(void* d) { return static_cast<RelojDeBanco*>(d)->t; }
    static bool esperar(void* d, int fd, int ms) {
        auto& r = *static_cast<RelojDeBanco*>(d);
        const int64_t fin = r.t + ms;
        for (;;) {
            r.bombear();
            if (fd >= 0 && legible(fd, r.por_llegar ? 200 : 0)) {
                r.por_llegar = false;
                return true;
            }
            if (r.t >= fin) return false;
            const int64_t p = r.proximo();
            r.t = p < 0 ? fin : std::clamp(p, r.t + 1, fin);
        }
    }
};

// The simulator on a pty as DN_COM1, the library on the fake clock.
class Banco : public RelojDeBanco {
  public:
    explicit Banco(int baudios = 0) {
        dornix::Ajustes a;
        a.carpeta = carpeta.ruta();
        sim = std::make_unique<dornix::Simulador>(a, baudios);
        pty = std::make_unique<dornix::SimPty>(*sim);
        setenv("DN_COM1", pty->ruta().c_str(), 1);
        dn::sReiniciar_Estado();
        dn::sFijar_Reloj(&seam);
    }
    ~Banco() override {
        PFcierrapuerto();
        dn::sFijar_Reloj(nullptr);
        dn::sReiniciar_Estado();
        unsetenv("DN_COM1");
    }
    void bombear() override {
        // Request bytes the library just wrote may still be on their way;
        // while an answer is going out, the library writes nothing.
        if (pty->proximo_us() < 0 && !legible(pty->maestro(), 0)) legible(pty->maestro(), 5);
        if (pty->bombea(t * 1000) > 0) por_llegar = true;
    }
    int64_t proximo() override {
        const int64_t p = pty->proximo_us();
        return p < 0 ? -1 : (p + 999) / 1000;
    }
    const char* abre() {
        char uno[] = "1";
        return PFabrepuerto(uno);
    }
    // Requests the simulator received, one JSON line each.
    std::vector<std::string> diario() const {
        std::vector<std::string> l;
        std::istringstream in(carpeta.lee("diario.jsonl"));
        for (std::string x; std::getline(in, x);) l.push_back(x);
        return l;
    }
    void falla(const char* texto) { sim->falla_siguiente(*dornix::lee_falla(texto)); }

    Carpeta carpeta;
    std::unique_ptr<dornix::Simulador> sim;
    std::unique_ptr<dornix::SimPty> pty;
};

// Writable copy of a text for the exports that rewrite their arguments.
struct Texto {
    explicit Texto(std::string s) : b(s.begin(), s.end()) { b.push_back(0); }
    operator char*() { return b.data(); }
    std::string str() const { return b.data(); }
    std::vector<char> b;
};

}  // namespace prueba
