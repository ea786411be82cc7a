#pragma once
// One monitor per working folder: two would share its fiscal and salida
// tables and each take the other's claims for its own.
#include <filesystem>
#include <string>

namespace tarvesk {

class Candado {
  public:
    // Takes the lock; not tomado() when another process holds it.
    explicit Candado(const std::filesystem::path& carpeta);
    ~Candado();
    Candado(const Candado&) = delete;
    Candado& operator=(const Candado&) = delete;
    bool tomado() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace tarvesk
