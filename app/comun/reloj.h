#pragma once
// Every wait and every reading of the time goes through this interface, so
// tests can run a 50-second time-out in microseconds.
#include <chrono>
#include <functional>

namespace tarvesk {

class Reloj {
  public:
    using Instante = std::chrono::system_clock::time_point;
    virtual ~Reloj() = default;
    // Wall-clock time (dates and times printed, stamped and logged).
    virtual Instante ahora() = 0;
    // Pause. Front ends may keep painting during it.
    virtual void espera(std::chrono::milliseconds ms) = 0;
};

// The real clock.
class RelojSistema : public Reloj {
  public:
    Instante ahora() override;
    void espera(std::chrono::milliseconds ms) override;
    // The time of the kernel's last clock tick: what stamps a file changed now.
    static Instante ultimo_tic();
};

// A clock that advances instantly by what is waited; starts at a fixed moment.
class RelojFalso : public Reloj {
  public:
    explicit RelojFalso(Instante inicio = Instante{} + std::chrono::hours(24 * 20000))
        : t_(inicio) {}
    Instante ahora() override { return t_; }
    void espera(std::chrono::milliseconds ms) override {
        t_ += ms;
        esperado += ms;
        if (al_esperar) al_esperar(ms);
    }
    void avanza(std::chrono::milliseconds ms) { t_ += ms; }
    void fija(Instante t) { t_ = t; }
    std::chrono::milliseconds esperado{0};
    std::function<void(std::chrono::milliseconds)> al_esperar;

  private:
    Instante t_;
};

}  // namespace tarvesk
