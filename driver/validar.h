#pragma once
// Argument checks and conversions shared by the command exports.
#include <cstdint>

namespace dn {

// Bytes below 0x1B and from 0x80 up become "_", except a leading 0xF1 (ñ).
void sLimpiar_Texto(char* texto);

// Exactly one "." with exactly n characters after it; on success the "." is
// removed in place, on failure the text is unchanged.
bool sValidar_Decimales(char* texto, int n);

// YYMMDD, at most 6 digits; month 1-12, day within the month (February 28).
bool sValidar_Fecha(const char* texto);

// HHMM, at most 4 digits; hour at most 24, minute at most 60.
bool sValidar_Hora(const char* texto);

// Only decimal digits; the empty text passes.
bool sValidar_Digitos(const char* texto);

// True when the first character of texto is one of permitidas.
bool sLetra_Permitida(const char* texto, const char* permitidas);

// Reads a number as the standard text-to-integer conversions do: blanks,
// optional sign, digits up to the first other character; no digits gives 0.
// Out-of-range values saturate.
int32_t sLeer_Entero(const char* texto);
int64_t sLeer_Entero64(const char* texto);

// Writes v in decimal, zero-padded to at least ancho characters with the sign
// first (the "%0*ld" rule), NUL-terminated. Returns the characters written.
int sEscribir_Entero(char* destino, int tam, int64_t v, int ancho);

}  // namespace dn
