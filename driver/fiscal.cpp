// Fiscal documents: invoices and credit notes, their lines, discounts,
// payments, totals and cancelling. Whether a command fits the document the
// printer has open is the printer's judgement alone.
#include <cstring>

#include "orden.h"
#include "validar.h"
#include "validar_fiscal.h"

using namespace dn;

namespace {

// Invoice ("N") or credit note ("D"). An empty name leaves the customer
// out: DEL in the six text fields, the RIF not sent.
Carga apertura(char* nombre, const char* rif, const char* t3, const char* t4, const char* t5,
               const char* t6, char tipo) {
    Carga c(0x40);
    if (nombre[0] == 0) {
        for (int i = 0; i < 6; ++i) c.letra(char(DEL));
    } else {
        sLimpiar_Texto(nombre);
        c.texto(nombre).texto(rif).texto(t3).texto(t4).texto(t5).texto(t6);
    }
    return c.letra(tipo).letra(' ').letra(' ');
}

// The "D" line shared by discounts, payments and cancelling; texto is
// already cleaned.
Carga linea_monto(const char* texto, int64_t monto, char clase, int64_t codigo) {
    return Carga('D').texto(texto).entero(monto, 10).letra(clase).entero(codigo, 4);
}

bool codigo_descuento(const char* codigo) {
    const size_t largo = std::strlen(codigo);
    return largo >= 1 && largo <= 4 && sValidar_Digitos(codigo);
}

// Discount amount or percentage, checked in the order of both exports;
// nullptr when it passes.
const char* chequea_descuento(char* valor, const char* codigo) {
    if (!codigo_descuento(codigo) || valor[0] == 0) return kFI;
    if (!sValidar_Decimales(valor, 2) || !sCabe_Entero(valor, 32)) return kFDI;
    return nullptr;
}

// An amount read up to its first non-digit; a decimal point stays.
const char* chequea_pago(const char* monto) {
    if (monto[0] == 0 || !sCabe_Entero(monto, 32)) return kFI;
    return nullptr;
}

}  // namespace

DN_EXPORTA const char* PFabrefiscal(char* nombre, char* rif) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(apertura(nombre, rif, " ", " ", " ", " ", 'N'), propio);
}

DN_EXPORTA const char* PFDevolucion(char* nombre, char* rif, char* factura, char* registro,
                                    char* fecha, char* hora) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sValidar_Fecha(fecha)) return kFFI;
    if (!sValidar_Hora(hora)) return kFHI;
    return sResultado(apertura(nombre, rif, factura, registro, fecha, hora, 'D'), propio);
}

DN_EXPORTA const char* PFrenglon(char* descripcion, char* cantidad, char* precio, char* impuesto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sValidar_Decimales(cantidad, 3)) return kFCI;
    if (!sValidar_Decimales(precio, 2)) return kFMI;
    if (impuesto[0] == 0 || !sValidar_Digitos(impuesto)) return kPD;
    const bool negativa = cantidad[0] == '-';
    if (negativa) {
        for (char* p = cantidad; *p; ++p) p[0] = p[1];
    }
    // Values beyond the fields' integers would print another quantity or price.
    if (!sCabe_Entero(cantidad, 32)) return kFCI;
    if (!sCabe_Entero(precio, 64)) return kFMI;
    if (!sCabe_Entero(impuesto, 32)) return kPD;
    if (sLeer_Entero(cantidad) <= 0 || sLeer_Entero64(precio) <= 0) return kPD;
    sLimpiar_Texto(descripcion);
    return sResultado(Carga('B')
                          .texto(descripcion)
                          .entero(sLeer_Entero(cantidad), 7)
                          .entero(sLeer_Entero64(precio), 10)
                          .entero(sLeer_Entero(impuesto), 4)
                          .letra(negativa ? 'm' : 'M'),
                      propio);
}

DN_EXPORTA const char* PFTfiscal(char* texto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    sLimpiar_Texto(texto);
    return sResultado(Carga('A').texto(texto).letra(char(DEL)), propio);
}

DN_EXPORTA const char* PFBarra(char* codigo, char* tipo, char* posicion) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (!sLetra_Permitida(posicion, "AINS")) return kFI;
    if (codigo[0] == 0) return kFI;
    // The payload is a text: an empty type ends it after the code's separator.
    Carga c('F');
    c.texto(codigo).letra(tipo[0]);
    if (tipo[0] != 0) c.letra(posicion[0]);
    return sResultado(c, propio);
}

DN_EXPORTA const char* PFsubtotal(void) {
    static char propio[kResultado];
    static char texto[kTam];
    if (!sConectado()) return kNP;
    return sResultado_Texto(Carga('C'), propio, texto);
}

DN_EXPORTA const char* PFparcial(void) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(Carga('E').letra('A'), propio);
}

DN_EXPORTA const char* PFtotal(void) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(Carga('E').letra('E'), propio);
}

DN_EXPORTA const char* PFdescuentomonto(char* monto, char* codigo, char* texto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (const char* r = chequea_descuento(monto, codigo)) return r;
    sLimpiar_Texto(texto);
    return sResultado(linea_monto(texto, sLeer_Entero(monto), 'D', sLeer_Entero(codigo)), propio);
}

DN_EXPORTA const char* PFdescuentoporc(char* porcentaje, char* codigo, char* texto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (const char* r = chequea_descuento(porcentaje, codigo)) return r;
    const int32_t centesimas = sLeer_Entero(porcentaje);
    if (centesimas < 1 || centesimas > 10000) return kFPI;
    sLimpiar_Texto(texto);
    return sResultado(linea_monto(texto, centesimas, 'P', sLeer_Entero(codigo)), propio);
}

DN_EXPORTA const char* PFpagoMonto(char* monto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (const char* r = chequea_pago(monto)) return r;
    return sResultado(linea_monto(" ", sLeer_Entero(monto), 'T', 0), propio);
}

DN_EXPORTA const char* PFpagoImpuesto(char* monto) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (const char* r = chequea_pago(monto)) return r;
    return sResultado(
        Carga('D').texto("IGTF").entero(sLeer_Entero(monto), 10).letra('I').letra('I'), propio);
}

DN_EXPORTA const char* PFCancelaDoc(char* letra) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    if (letra[0] != 'C') return kPD;
    return sResultado(linea_monto(" ", 0, 'C', 0), propio);
}

DN_EXPORTA const char* PFcanceladocRG(void) {
    static char propio[kResultado];
    if (!sConectado()) return kNP;
    return sResultado(linea_monto(" ", 0, 'C', 0), propio);
}
