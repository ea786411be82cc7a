// X and Z reports, memory reports, status, registration and clock.
#include "orden.h"
#include "validar.h"

using namespace dn;

namespace {

constexpr const char* kTiposMemoria = "CDMR";
constexpr const char* kTiposAuditoria = "CFNT";
constexpr const char* kLetrasEstado = "ABCDEFGHJNOPQRSTUVW";

const char* reporte_diario(char tipo, char opcion, char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    return sResultado(Carga('9').letra(tipo).letra(opcion), propio);
}

const char* por_fechas(unsigned char codigo, const char* permitidas, char* desde, char* hasta,
                       char* tipo, char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(tipo, permitidas)) return kPD;
    if (!sValidar_Fecha(desde) || !sValidar_Fecha(hasta)) return kFFI;
    return sResultado(Carga(codigo).texto(desde).texto(hasta).letra(tipo[0]), propio);
}

// A number range: the type letter, then both numbers, then "%0*ld" each.
const char* por_numeros(unsigned char codigo, const char* permitidas, bool (*valido)(const char*),
                        const char* fallo, int ancho, char* desde, char* hasta, char* tipo,
                        char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(tipo, permitidas)) return kPD;
    if (!valido(desde) || !valido(hasta)) return fallo;
    return sResultado(Carga(codigo)
                          .entero(sLeer_Entero(desde), ancho)
                          .entero(sLeer_Entero(hasta), ancho)
                          .letra(tipo[0]),
                      propio);
}

}  // namespace

DN_EXPORTA const char* PFrepx(void) {
    static char propio[kResultado];
    return reporte_diario('X', 'N', propio);
}

DN_EXPORTA const char* PFrepxconsulta(void) {
    static char propio[kResultado];
    return reporte_diario('X', 'S', propio);
}

DN_EXPORTA const char* PFrepz(void) {
    static char propio[kResultado];
    return reporte_diario('Z', 'S', propio);
}

DN_EXPORTA const char* PFrepMemNF(char* desde, char* hasta, char* tipo) {
    static char propio[kResultado];
    return por_fechas(':', kTiposMemoria, desde, hasta, tipo, propio);
}

DN_EXPORTA const char* PFrepmemauditorapf(char* desde, char* hasta, char* tipo) {
    static char propio[kResultado];
    return por_fechas('<', kTiposAuditoria, desde, hasta, tipo, propio);
}

DN_EXPORTA const char* PFRepMemoriaNumero(char* desde, char* hasta, char* tipo) {
    static char propio[kResultado];
    return por_numeros(';', kTiposMemoria, &sValidar_Digitos, kFI, 4, desde, hasta, tipo, propio);
}

// The audit numbers are checked as dates: at most 6 digits, digits 3-4 a
// month, digits 5-6 within it.
DN_EXPORTA const char* PFrepmemauditorapn(char* desde, char* hasta, char* tipo) {
    static char propio[kResultado];
    return por_numeros('=', kTiposAuditoria, &sValidar_Fecha, kFFI, 1, desde, hasta, tipo, propio);
}

DN_EXPORTA const char* PFestatus(char* letra) {
    static char propio[kResultado];
    static char texto[kTam];
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(letra, kLetrasEstado)) return kPD;
    return sResultado_Texto(Carga('8').letra(letra[0]), propio, texto);
}

DN_EXPORTA const char* PFSerial(void) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(Carga(0x80), propio);
}

DN_EXPORTA const char* PFLeereloj(void) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(Carga('Y'), propio);
}
