#pragma once
// What tarvesk-cli vigilar did, kept in the installation: each line it shows
// is also appended, with its date and time, to datos/vigilar.log (moved to
// vigilar.log.1 once it grows past its size). Under systemd (JOURNAL_STREAM
// set) the lines reach the journal with their priority (<6> news, <4>
// warnings, <3> errors).
//
//   Registro r(datos / "vigilar.log", reloj);
//   std::FILE* salida = r.flujo(Registro::noticia, stdout);
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comun/reloj.h"

namespace tarvesk::cli {

class Registro {
  public:
    static constexpr int error = 3, advertencia = 4, noticia = 6;

    Registro(std::filesystem::path archivo, Reloj& reloj, std::uintmax_t tope = 1024 * 1024);
    ~Registro();
    Registro(const Registro&) = delete;
    Registro& operator=(const Registro&) = delete;

    // A stream whose every line goes to `original` (the terminal, or the
    // journal with `prioridad`) and to the log. It lives as long as this.
    std::FILE* flujo(int prioridad, std::FILE* original);

    // One line, as a stream of flujo() writes it.
    void linea(int prioridad, std::FILE* original, const std::string& texto);

    const std::filesystem::path& archivo() const { return archivo_; }

    struct Destino;  // one stream's target

  private:
    std::filesystem::path archivo_;
    Reloj& reloj_;
    std::uintmax_t tope_;
    bool diario_;
    std::vector<std::unique_ptr<Destino>> destinos_;
    std::vector<std::FILE*> flujos_;
};

}  // namespace tarvesk::cli
