#pragma once
// The printer's network interface on 127.0.0.1: one request per connection.
// The client sends its frame (and may shut down its sending side); the
// answer goes back, with its faults and timing, and the connection closes.
#include <atomic>
#include <cstdint>
#include <thread>

#include "simulador.h"

namespace dornix {

class SimTcp {
  public:
    // puerto 0 takes a free one.
    explicit SimTcp(Simulador& sim, uint16_t puerto = 0);
    ~SimTcp();
    SimTcp(const SimTcp&) = delete;
    SimTcp& operator=(const SimTcp&) = delete;

    uint16_t puerto() const { return puerto_; }

  private:
    void atiende(int cliente);

    Simulador& sim_;
    int escucha_ = -1;
    uint16_t puerto_ = 0;
    std::atomic<bool> fin_{false};
    int despierta_[2] = {-1, -1};
    std::thread hilo_;
};

}  // namespace dornix
