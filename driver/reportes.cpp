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
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(tipo, kTiposMemoria)) return kPD;
    if (!sValidar_Digitos(desde) || !sValidar_Digitos(hasta)) return kFI;
    return sResultado(
        Carga(';').entero(sLeer_Entero(desde), 4).entero(sLeer_Entero(hasta), 4).letra(tipo[0]),
        propio);
}

DN_EXPORTA const char* PFrepmemauditorapn(char* desde, char* hasta, char* tipo) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(tipo, kTiposAuditoria)) return kPD;
    if (!sValidar_Fecha(desde) || !sValidar_Fecha(hasta)) return kFFI;
    return sResultado(
        Carga('=').entero(sLeer_Entero(desde), 1).entero(sLeer_Entero(hasta), 1).letra(tipo[0]),
        propio);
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
