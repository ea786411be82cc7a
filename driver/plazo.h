#pragma once
// Deadlines on the library clock. A wait is bounded by the earliest of
// several moments (the next poll, the end of a time budget); every
// transport, on every platform, counts its waits through here.
#include <cstdint>
#include <limits>

namespace dn {

class Plazo {
  public:
    // A deadline not yet bounded, seen from the moment ahora (milliseconds).
    explicit Plazo(int64_t ahora) : ahora_(ahora) {}

    // Also ends at the moment momento.
    Plazo& hasta(int64_t momento) {
        if (momento < fin_) fin_ = momento;
        return *this;
    }
    // Also ends ms after ahora.
    Plazo& dentro(int64_t ms) { return hasta(ahora_ + ms); }

    int64_t fin() const { return fin_; }
    bool vencido() const { return ahora_ >= fin_; }

    // Milliseconds left from ahora: 0 once past, at most the largest int.
    int resta() const { return sResta(ahora_, fin_); }

    // Milliseconds from ahora until fin: 0 once past, at most the largest int.
    static int sResta(int64_t ahora, int64_t fin) {
        if (fin <= ahora) return 0;
        const int64_t r = fin - ahora;
        return r > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(r);
    }

  private:
    int64_t ahora_;
    int64_t fin_ = std::numeric_limits<int64_t>::max();
};

// True once ms milliseconds have passed since desde.
inline bool sPasado(int64_t desde, int64_t ms, int64_t ahora) {
    return ahora - desde >= ms;
}

}  // namespace dn
