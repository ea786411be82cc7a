#pragma once
// Range checks of the numbers that fiscal and settings commands send.

namespace dn {

// True when the number the text holds, read as the standard text-to-integer
// conversions read it, fits in a signed integer of that many bits (32 or 64).
// A value that does not fit would reach the printer as another amount.
bool sCabe_Entero(const char* texto, int bits);

}  // namespace dn
