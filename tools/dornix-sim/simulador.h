#pragma once
// The printer behind a line: answers with the faults asked for and, when it
// is given a baud rate, with the timing of a real serial line.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "impresora.h"

namespace dornix {

enum class TipoFalla {
    ocupada,        // DC2 every 500 ms for ms, then the answer
    sin_respuesta,  // nothing at all
    partida,        // the answer in `trozos` pieces, ms apart
    basura,         // `basura` bytes before the STX
    primero_ff,     // a 0xFF before the answer
    sin_etx,        // the answer without its ETX and checksum
    suma_tarde,     // the checksum characters ms after the ETX
    error,          // an error answer with `codigo` and `estado2`; the command is not run
};

struct Falla {
    TipoFalla tipo = TipoFalla::sin_respuesta;
    int ms = 0;
    int trozos = 3;
    std::string codigo = "05";
    uint16_t estado2 = 0x0008;
    std::string basura = "#?";
};

// "ocupada:3000", "sin_respuesta", "partida:3:300", "basura", "primero_ff",
// "sin_etx", "suma_tarde:400", "error:05:0008".
std::optional<Falla> lee_falla(const std::string& texto);
std::string nombre_falla(const Falla& f);

// Bytes to send, at a moment counted in microseconds from when the request
// has finished arriving.
struct Trozo {
    int64_t en_us = 0;
    std::string bytes;
};

class Simulador {
  public:
    explicit Simulador(Ajustes ajustes, int baudios = 0)
        : imp_(std::move(ajustes)), baudios_(baudios) {}

    // Applies to the next request; several queue up, one per request.
    void falla_siguiente(Falla f);

    // The answer to a request whose frame and padding took `bytes` bytes.
    std::vector<Trozo> responde(const Peticion& p, int bytes);

    // The printer, under the lock the answers take.
    template <class F>
    auto con_impresora(F f) {
        std::lock_guard<std::mutex> l(m_);
        return f(imp_);
    }

  private:
    std::vector<Trozo> con_falla(const Peticion& p, const Falla& f);
    std::vector<Trozo> a_ritmo(std::vector<Trozo> t, int bytes) const;

    std::mutex m_;
    Impresora imp_;
    int baudios_;
    std::deque<Falla> fallas_;
};

}  // namespace dornix
