#pragma once
// Stored passwords: the Argon2id form libsodium writes ("$argon2id$..."),
// which tells a hash apart from a plain password left by an earlier
// installation. Passwords count in capitals without leading or trailing blanks.
#include <string>
#include <string_view>

namespace tarvesk {

// The password as it is compared and hashed: trimmed, in capitals.
std::string clave_normal(std::string_view clave);
// The stored form of a password; "" when the hash could not be made (no memory).
std::string hash_clave(std::string_view clave);
// Whether a stored `clave` is in the hashed form.
bool es_hash(std::string_view guardada);
// Whether the typed password matches the stored one (hash or legacy plain text).
bool clave_coincide(std::string_view guardada, std::string_view tecleada);
// Width a `clave` field needs to hold a hash.
int ancho_hash();

}  // namespace tarvesk
