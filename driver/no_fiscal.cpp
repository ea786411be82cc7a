// Non-fiscal documents, cutter, paper feed, cash drawer and the clock.
#include "orden.h"
#include "validar.h"

using namespace dn;

namespace {

const char* sin_argumentos(const Carga& c, char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    return sResultado(c, propio);
}

}  // namespace

DN_EXPORTA const char* PFAbreNF(void) {
    static char propio[kResultado];
    return sin_argumentos(Carga('H'), propio);
}

DN_EXPORTA const char* PFLineaNF(char* texto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    sLimpiar_Texto(texto);
    return sResultado(Carga('I').texto(texto), propio);
}

DN_EXPORTA const char* PFCierraNF(void) {
    static char propio[kResultado];
    return sin_argumentos(Carga('J').letra('N'), propio);
}

DN_EXPORTA const char* PFCortar(void) {
    static char propio[kResultado];
    return sin_argumentos(Carga('K'), propio);
}

DN_EXPORTA const char* PFavanzapapel(void) {
    static char propio[kResultado];
    return sin_argumentos(Carga('P'), propio);
}

DN_EXPORTA const char* PFGaveta(void) {
    static char propio[kResultado];
    return sin_argumentos(Carga('{'), propio);
}

DN_EXPORTA const char* PFcambiofecha(char* fecha, char* hora) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sValidar_Fecha(fecha)) return kFFI;
    if (!sValidar_Hora(hora)) return kFHI;
    return sResultado(Carga('X').texto(fecha).texto(hora), propio);
}
