// Printer settings commands. Not available yet in this version: each export
// answers "NP" while closed, else traces and refuses with "ER", sending nothing.
#include "orden.h"
#include "traza.h"

using namespace dn;

namespace {

const char* pendiente(const char* nombre) {
    if (!sConectado()) return kNP;
    sTraza("%s no disponible en esta version\n", nombre);
    return kER;
}

}  // namespace

DN_EXPORTA const char* PFconsultaconfiguracion(char*) {
    return pendiente("PFconsultaconfiguracion");
}
DN_EXPORTA const char* PFconfencabezado(char*) {
    return pendiente("PFconfencabezado");
}
DN_EXPORTA const char* PFconfpiepagina(char*) {
    return pendiente("PFconfpiepagina");
}
DN_EXPORTA const char* PFconfintervaloZ(char*) {
    return pendiente("PFconfintervaloZ");
}
DN_EXPORTA const char* PFconfhoramilitar(char*) {
    return pendiente("PFconfhoramilitar");
}
DN_EXPORTA const char* PFconfacumuladorescero(char*) {
    return pendiente("PFconfacumuladorescero");
}
DN_EXPORTA const char* PFconfconexwifi(char*, char*, char*, char*, char*, char*, char*, char*) {
    return pendiente("PFconfconexwifi");
}
DN_EXPORTA const char* PFappremotaenvio(char*) {
    return pendiente("PFappremotaenvio");
}
