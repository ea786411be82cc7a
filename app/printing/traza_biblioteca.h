#pragma once
// The printer libraries write their trace on standard output. A program
// whose own lines go there too (tarvesk-cli) sends the trace to a file of
// its own: standard output's descriptor points at that file only while a
// library operation runs, and back at the terminal afterwards.
//
//   TrazaBiblioteca::desvia_a(datos / "traza_impresora.log", error);
//   { TrazaBiblioteca::Durante d; PFestatus(...); }   // inside the sessions
#include <cstdint>
#include <filesystem>
#include <string>

namespace tarvesk {

class TrazaBiblioteca {
  public:
    // From now on the libraries' trace is appended to `archivo` (a file
    // grown past `tope` bytes is moved to `archivo`.1 first). False, with
    // the reason, when it cannot be opened; the trace then stays where it was.
    static bool desvia_a(const std::filesystem::path& archivo, std::string& error,
                         std::uintmax_t tope = 4 * 1024 * 1024);
    // Standard output as it was; the file is closed.
    static void restablece();

    // Around one library operation.
    class Durante {
      public:
        Durante();
        ~Durante();
        Durante(const Durante&) = delete;
        Durante& operator=(const Durante&) = delete;

      private:
        bool activo_;
    };

    // Around a stretch of library operations between which the program
    // writes nothing on standard output (its messages go to the error
    // stream): standard output points at the trace for the whole stretch,
    // not back and forth around each operation. Each operation's trace
    // still reaches the file when the operation returns.
    class Seguido {
      public:
        Seguido();
        ~Seguido();
        Seguido(const Seguido&) = delete;
        Seguido& operator=(const Seguido&) = delete;

      private:
        bool activo_;
    };
};

// Rotates `archivo` to `archivo`.1 once it has grown past `tope` bytes (the
// older copy goes). Logs are kept small this way.
void rota_si_crecio(const std::filesystem::path& archivo, std::uintmax_t tope);

}  // namespace tarvesk
