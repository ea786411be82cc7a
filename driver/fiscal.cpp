// Fiscal document commands. Not available yet in this version: each export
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

DN_EXPORTA const char* PFabrefiscal(char*, char*) {
    return pendiente("PFabrefiscal");
}
DN_EXPORTA const char* PFDevolucion(char*, char*, char*, char*, char*, char*) {
    return pendiente("PFDevolucion");
}
DN_EXPORTA const char* PFrenglon(char*, char*, char*, char*) {
    return pendiente("PFrenglon");
}
DN_EXPORTA const char* PFTfiscal(char*) {
    return pendiente("PFTfiscal");
}
DN_EXPORTA const char* PFBarra(char*, char*, char*) {
    return pendiente("PFBarra");
}
DN_EXPORTA const char* PFsubtotal(void) {
    return pendiente("PFsubtotal");
}
DN_EXPORTA const char* PFparcial(void) {
    return pendiente("PFparcial");
}
DN_EXPORTA const char* PFtotal(void) {
    return pendiente("PFtotal");
}
DN_EXPORTA const char* PFdescuentomonto(char*, char*, char*) {
    return pendiente("PFdescuentomonto");
}
DN_EXPORTA const char* PFdescuentoporc(char*, char*, char*) {
    return pendiente("PFdescuentoporc");
}
DN_EXPORTA const char* PFpagoMonto(char*) {
    return pendiente("PFpagoMonto");
}
DN_EXPORTA const char* PFpagoImpuesto(char*) {
    return pendiente("PFpagoImpuesto");
}
DN_EXPORTA const char* PFCancelaDoc(char*) {
    return pendiente("PFCancelaDoc");
}
DN_EXPORTA const char* PFcanceladocRG(void) {
    return pendiente("PFcanceladocRG");
}
