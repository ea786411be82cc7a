#pragma once
// Frames as the printer sees them: requests read from a byte stream, answers
// written in the layout the library reads (status words at offsets 4-7 and
// 9-12, data fields from offset 14).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dornix {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char DC2 = 0x12;
constexpr char FS = 0x1C;

// The sum of the bytes up to, not including, the first ETX, plus 3 for the
// ETX, in upper-case hexadecimal of at least four digits.
std::string suma_trama(const std::string& desde_stx);

struct Peticion {
    uint8_t secuencia = 0;
    std::string carga;     // code byte and fields, FS included
    bool suma_ok = false;  // the checksum characters match
    std::string crudo;     // STX to the last checksum character
};

// Reads request frames out of a byte stream, skipping whatever comes between
// them (the NUL padding of a 500-byte request buffer, noise).
class LectorTramas {
  public:
    std::optional<Peticion> agrega(char b);
    bool a_medias() const { return fase_ != Fase::fuera; }

  private:
    enum class Fase { fuera, cuerpo, suma };
    Fase fase_ = Fase::fuera;
    std::string t_;
    int suma_ = 0;
    int cifras_ = 4;  // checksum characters of the frame being read
};

// A request payload split into its code and fields.
struct Orden {
    unsigned char codigo = 0;
    std::vector<std::string> campos;
};
Orden separa(const std::string& carga);

// STX, sequence, code, FS, status word 1, FS, status word 2, FS, fields
// joined by FS, ETX and checksum.
std::string arma_respuesta(uint8_t secuencia, unsigned char codigo, uint16_t estado1,
                           uint16_t estado2, const std::vector<std::string>& campos);

}  // namespace dornix
