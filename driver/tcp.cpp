// TCP transport. Not available yet in this version: a connection attempt
// fails, so PFabrepuertoWiFi answers "ER" and the serial path is unaffected.
#include "transporte.h"
#include "traza.h"

namespace dn {

namespace {

int enviar(const char*, int) {
    return 0;
}

void recoger(char*, Recogida* r) {
    r->resultado = 0;
}

void cerrar() {}

}  // namespace

const Transporte kTcp = {&enviar, &recoger, &cerrar};

int sAbrir_Socket() {
    sTraza("Conexion TCP no disponible en esta version\n");
    return 0;
}

}  // namespace dn
