#pragma once
// The command export pattern: a payload builder and the mapping of an
// exchange's outcome to the export's result text.
#include <cstdint>

#include "dn.h"
#include "estado.h"

// Definitions of the exports declared in dn.h.
#define DN_EXPORTA extern "C" DN_API

namespace dn {

// Request payload in a zeroed buffer: the command code, then fields each
// preceded by FS. A payload over kCargaMax bytes is marked too long and
// never sent.
class Carga {
  public:
    explicit Carga(unsigned char codigo);
    Carga& texto(const char* t);          // FS and the text
    Carga& letra(char c);                 // FS and one character
    Carga& entero(int64_t v, int ancho);  // FS and v, "%0*ld"
    Carga& crudo(const char* t);          // bytes with no FS before them
    const char* bytes() const { return b_; }
    bool demasiado_larga() const { return larga_; }

  private:
    void pon(char c);
    char b_[kTam] = {};
    int n_ = 0;
    bool larga_ = false;
};

// Runs the command and maps its outcome: "OK", "TO", "ER," and the error code
// (into the export's own buffer) or "ER"; "ER,FLI" for a payload too long.
const char* sResultado(const Carga& c, char (&propio)[kResultado]);

// As sResultado, but on success "OK," and the answer text from offset 7
// into the export's 500-byte buffer.
const char* sResultado_Texto(const Carga& c, char (&propio)[kResultado], char (&texto)[kTam]);

}  // namespace dn
