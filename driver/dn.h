/* Dornix fiscal printer library: the exports a host binds by name.
 *
 * Every argument is a NUL-terminated Windows-1252 text, never null; several
 * exports rewrite their arguments in place, so hosts pass copies. Every
 * result is a text owned by the library, valid until the same export is
 * called again. One connection per process, one caller at a time. */
#ifndef DN_H
#define DN_H

#if defined(DN_CONSTRUYENDO)
#define DN_API __attribute__((visibility("default")))
#else
#define DN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connection */
DN_API const char* PFabrepuerto(char* puerto);
DN_API const char* PFabrepuertoWiFi(char* host, char* servicio);
DN_API const char* PFcierrapuerto(void);
DN_API const char* PFultimo(void);

/* Fiscal documents */
DN_API const char* PFabrefiscal(char* nombre, char* rif);
DN_API const char* PFDevolucion(char* nombre, char* rif, char* factura, char* registro, char* fecha,
                                char* hora);
DN_API const char* PFrenglon(char* descripcion, char* cantidad, char* precio, char* impuesto);
DN_API const char* PFTfiscal(char* texto);
DN_API const char* PFBarra(char* codigo, char* tipo, char* posicion);
DN_API const char* PFsubtotal(void);
DN_API const char* PFparcial(void);
DN_API const char* PFtotal(void);
DN_API const char* PFdescuentomonto(char* monto, char* codigo, char* texto);
DN_API const char* PFdescuentoporc(char* porcentaje, char* codigo, char* texto);
DN_API const char* PFpagoMonto(char* monto);
DN_API const char* PFpagoImpuesto(char* monto);
DN_API const char* PFCancelaDoc(char* letra);
DN_API const char* PFcanceladocRG(void);

/* Non-fiscal documents and device */
DN_API const char* PFAbreNF(void);
DN_API const char* PFLineaNF(char* texto);
DN_API const char* PFCierraNF(void);
DN_API const char* PFCortar(void);
DN_API const char* PFavanzapapel(void);
DN_API const char* PFGaveta(void);
DN_API const char* PFcambiofecha(char* fecha, char* hora);

/* Reports and status */
DN_API const char* PFrepx(void);
DN_API const char* PFrepxconsulta(void);
DN_API const char* PFrepz(void);
DN_API const char* PFrepMemNF(char* desde, char* hasta, char* tipo);
DN_API const char* PFRepMemoriaNumero(char* desde, char* hasta, char* tipo);
DN_API const char* PFrepmemauditorapf(char* desde, char* hasta, char* tipo);
DN_API const char* PFrepmemauditorapn(char* desde, char* hasta, char* tipo);
DN_API const char* PFestatus(char* letra);
DN_API const char* PFSerial(void);
DN_API const char* PFLeereloj(void);

/* Printer settings */
DN_API const char* PFconsultaconfiguracion(char* bandera);
DN_API const char* PFconfencabezado(char* lineas);
DN_API const char* PFconfpiepagina(char* lineas);
DN_API const char* PFconfintervaloZ(char* intervalo);
DN_API const char* PFconfhoramilitar(char* bandera);
DN_API const char* PFconfacumuladorescero(char* bandera);
DN_API const char* PFconfconexwifi(char* red, char* clave, char* dhcp, char* direccion,
                                   char* mascara, char* pasarela, char* dns1, char* dns2);
DN_API const char* PFappremotaenvio(char* texto);

#ifdef __cplusplus
}
#endif

#endif
