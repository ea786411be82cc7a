#include "startup/clave.h"

#include <sodium.h>

#include "comun/texto.h"

namespace tarvesk {

namespace {

bool sodio_listo() {
    static const bool listo = sodium_init() >= 0;
    return listo;
}

}  // namespace

std::string clave_normal(std::string_view clave) {
    return mayusculas(recorta(clave));
}

std::string hash_clave(std::string_view clave) {
    if (!sodio_listo()) return {};
    std::string c = clave_normal(clave);
    char salida[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(salida, c.data(), c.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return salida;
}

bool es_hash(std::string_view guardada) {
    return recorta(guardada).starts_with("$argon2id$");
}

bool clave_coincide(std::string_view guardada, std::string_view tecleada) {
    std::string c = clave_normal(tecleada);
    std::string g = recorta(guardada);
    if (!es_hash(g)) return !g.empty() && mayusculas(g) == c;
    if (!sodio_listo()) return false;
    return crypto_pwhash_str_verify(g.c_str(), c.data(), c.size()) == 0;
}

int ancho_hash() {
    return crypto_pwhash_STRBYTES;
}

}  // namespace tarvesk
