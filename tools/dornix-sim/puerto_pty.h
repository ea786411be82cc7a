#pragma once
// The printer on a pseudo-terminal. The library opens ruta() as its serial
// port. bombea() moves bytes; a test may call it on a clock of its own, and
// HiloPty calls it in real time.
#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <thread>

#include "simulador.h"

namespace dornix {

class SimPty {
  public:
    explicit SimPty(Simulador& sim);
    ~SimPty();
    SimPty(const SimPty&) = delete;
    SimPty& operator=(const SimPty&) = delete;

    const std::string& ruta() const { return ruta_; }
    int maestro() const { return maestro_; }

    // Reads what has been written to the port, answers complete requests and
    // writes every byte due by ahora_us. Returns the bytes written.
    int bombea(int64_t ahora_us);

    // When the next byte is due, or -1 when nothing is waiting to go out.
    int64_t proximo_us() const { return cola_.empty() ? -1 : cola_.front().en_us; }

  private:
    void programa(int64_t ahora_us);

    Simulador& sim_;
    int maestro_ = -1;
    int esclavo_ = -1;  // held open so the port never hangs up between users
    std::string ruta_;
    LectorTramas lector_;
    std::optional<Peticion> pendiente_;
    int bytes_ = 0;
    std::deque<Trozo> cola_;  // absolute microseconds
};

// Serves a SimPty in real time until destroyed.
class HiloPty {
  public:
    explicit HiloPty(SimPty& pty);
    ~HiloPty();

  private:
    SimPty& pty_;
    std::atomic<bool> fin_{false};
    int despierta_[2] = {-1, -1};
    std::thread hilo_;
};

// Microseconds on the monotonic clock.
int64_t ahora_us();

}  // namespace dornix
