// The printer's own settings: header and footer lines, Z interval, 24-hour
// clock, zeroing of accumulators, network settings, the remote application's
// text and the settings query. The printer judges the values.
#include <cstring>

#include "orden.h"
#include "traza.h"
#include "validar.h"
#include "validar_fiscal.h"

using namespace dn;

namespace {

constexpr const char* kSiNo = "NS";

const char* bandera(unsigned char codigo, const char* flag, char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(flag, kSiNo)) return kPD;
    return sResultado(Carga(codigo).letra(flag[0]), propio);
}

// Lines separated by "," become one field each; an empty text sends DEL.
const char* lineas(unsigned char codigo, char* texto, char (&propio)[kResultado]) {
    if (!sConectado()) return kNP;
    for (char* p = texto; *p; ++p)
        if (*p == ',') *p = char(FS);
    Carga c(codigo);
    if (texto[0] == 0)
        c.letra(char(DEL));
    else
        c.texto(texto);
    return sResultado(c, propio);
}

// The payload as the trace shows it: the network key's characters as "*".
void traza_comando(const Carga& c, size_t clave_desde, size_t clave_largo) {
    char visible[kTam] = {};
    std::memcpy(visible, c.bytes(), std::strlen(c.bytes()));
    for (size_t i = 0; i < clave_largo && clave_desde + i < sizeof visible - 1; ++i)
        visible[clave_desde + i] = '*';
    sTraza("Comando escrito:(%s)\n", visible);
}

}  // namespace

DN_EXPORTA const char* PFconsultaconfiguracion(char* flag) {
    static char propio[kResultado];
    return bandera('M', flag, propio);
}

DN_EXPORTA const char* PFconfhoramilitar(char* flag) {
    static char propio[kResultado];
    return bandera(0x09, flag, propio);
}

DN_EXPORTA const char* PFconfacumuladorescero(char* flag) {
    static char propio[kResultado];
    return bandera(0x13, flag, propio);
}

DN_EXPORTA const char* PFconfencabezado(char* texto) {
    static char propio[kResultado];
    return lineas(0x5D, texto, propio);
}

DN_EXPORTA const char* PFconfpiepagina(char* texto) {
    static char propio[kResultado];
    return lineas(0x5E, texto, propio);
}

DN_EXPORTA const char* PFconfintervaloZ(char* intervalo) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    // A value beyond 32 bits would reach the printer as another interval.
    if (!sValidar_Digitos(intervalo) || !sCabe_Entero(intervalo, 32)) return kFI;
    return sResultado(Carga(0x08).entero(sLeer_Entero(intervalo), 1), propio);
}

DN_EXPORTA const char* PFconfconexwifi(char* red, char* clave, char* dhcp, char* direccion,
                                       char* mascara, char* pasarela, char* dns1, char* dns2) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(dhcp, kSiNo)) return kPD;
    sTraza(
        "Valores:PFconfconexwifi recibidos chSSID:(%s) - chDHCP:(%s) - chIP:(%s) - "
        "mascara:(%s) - gateway(%s) - dns1:(%s) - dns2:(%s)\n",
        red, dhcp, direccion, mascara, pasarela, dns1, dns2);
    sTraza("Llamare a sEstablecer_Red_Wifi\n");
    Carga c(0x14);
    c.texto(red);
    // Where the key lies in the payload: after the code, FS, name and FS.
    const size_t clave_desde = 1 + 1 + std::strlen(red) + 1;
    c.texto(clave).letra(dhcp[0]).texto(direccion).texto(mascara).texto(pasarela);
    c.texto(dns1).texto(dns2);
    sTraza(
        "Valores:sEstablecer_Red_Wifi recibidos chSSID:(%s) - chDHCP:(%c) - chIP:(%s) - "
        "mascara:(%s) - gateway(%s) - dns1:(%s) - dns2:(%s)\n",
        red, dhcp[0], direccion, mascara, pasarela, dns1, dns2);
    traza_comando(c, clave_desde, std::strlen(clave));
    return sResultado(c, propio);
}

DN_EXPORTA const char* PFappremotaenvio(char* texto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(Carga(0x15).texto(texto), propio);
}
