/* Dornix fiscal printer library: the exports a host binds by name.
 *
 * Every argument is a NUL-terminated Windows-1252 text, never null; several
 * exports rewrite their arguments in place, so hosts pass copies. Every
 * result is a text owned by the library, valid until the same export is
 * called again. One connection per process, one caller at a time. */
#ifndef DN_H
#define DN_H

/* On Windows a .def file names the exports; the 32-bit build uses cdecl
 * (the caller removes the arguments), whatever a host's default is. */
#if defined(_WIN32)
#define DN_API
#define DN_LLAMADA __cdecl
#elif defined(DN_CONSTRUYENDO)
#define DN_API __attribute__((visibility("default")))
#define DN_LLAMADA
#else
#define DN_API
#define DN_LLAMADA
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Connection */
DN_API const char* DN_LLAMADA PFabrepuerto(char* puerto);
DN_API const char* DN_LLAMADA PFabrepuertoWiFi(char* host, char* servicio);
DN_API const char* DN_LLAMADA PFcierrapuerto(void);
DN_API const char* DN_LLAMADA PFultimo(void);

/* Fiscal documents */
DN_API const char* DN_LLAMADA PFabrefiscal(char* nombre, char* rif);
DN_API const char* DN_LLAMADA PFDevolucion(char* nombre, char* rif, char* factura, char* registro,
                                           char* fecha, char* hora);
DN_API const char* DN_LLAMADA PFrenglon(char* descripcion, char* cantidad, char* precio,
                                        char* impuesto);
DN_API const char* DN_LLAMADA PFTfiscal(char* texto);
DN_API const char* DN_LLAMADA PFBarra(char* codigo, char* tipo, char* posicion);
DN_API const char* DN_LLAMADA PFsubtotal(void);
DN_API const char* DN_LLAMADA PFparcial(void);
DN_API const char* DN_LLAMADA PFtotal(void);
DN_API const char* DN_LLAMADA PFdescuentomonto(char* monto, char* codigo, char* texto);
DN_API const char* DN_LLAMADA PFdescuentoporc(char* porcentaje, char* codigo, char* texto);
DN_API const char* DN_LLAMADA PFpagoMonto(char* monto);
DN_API const char* DN_LLAMADA PFpagoImpuesto(char* monto);
DN_API const char* DN_LLAMADA PFCancelaDoc(char* letra);
DN_API const char* DN_LLAMADA PFcanceladocRG(void);

/* Non-fiscal documents and device */
DN_API const char* DN_LLAMADA PFAbreNF(void);
DN_API const char* DN_LLAMADA PFLineaNF(char* texto);
DN_API const char* DN_LLAMADA PFCierraNF(void);
DN_API const char* DN_LLAMADA PFCortar(void);
DN_API const char* DN_LLAMADA PFavanzapapel(void);
DN_API const char* DN_LLAMADA PFGaveta(void);
DN_API const char* DN_LLAMADA PFcambiofecha(char* fecha, char* hora);

/* Reports and status */
DN_API const char* DN_LLAMADA PFrepx(void);
DN_API const char* DN_LLAMADA PFrepxconsulta(void);
DN_API const char* DN_LLAMADA PFrepz(void);
DN_API const char* DN_LLAMADA PFrepMemNF(char* desde, char* hasta, char* tipo);
DN_API const char* DN_LLAMADA PFRepMemoriaNumero(char* desde, char* hasta, char* tipo);
DN_API const char* DN_LLAMADA PFrepmemauditorapf(char* desde, char* hasta, char* tipo);
DN_API const char* DN_LLAMADA PFrepmemauditorapn(char* desde, char* hasta, char* tipo);
DN_API const char* DN_LLAMADA PFestatus(char* letra);
DN_API const char* DN_LLAMADA PFSerial(void);
DN_API const char* DN_LLAMADA PFLeereloj(void);

/* Printer settings */
DN_API const char* DN_LLAMADA PFconsultaconfiguracion(char* bandera);
DN_API const char* DN_LLAMADA PFconfencabezado(char* lineas);
DN_API const char* DN_LLAMADA PFconfpiepagina(char* lineas);
DN_API const char* DN_LLAMADA PFconfintervaloZ(char* intervalo);
DN_API const char* DN_LLAMADA PFconfhoramilitar(char* bandera);
DN_API const char* DN_LLAMADA PFconfacumuladorescero(char* bandera);
DN_API const char* DN_LLAMADA PFconfconexwifi(char* red, char* clave, char* dhcp, char* direccion,
                                              char* mascara, char* pasarela, char* dns1,
                                              char* dns2);
DN_API const char* DN_LLAMADA PFappremotaenvio(char* texto);

#ifdef __cplusplus
}
#endif

#endif
