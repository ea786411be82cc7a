// Opening, closing and the last answer.
#include <clocale>
#include <cstring>

#include "orden.h"
#include "trama.h"
#include "transporte.h"
#include "traza.h"

using namespace dn;

DN_EXPORTA const char* PFabrepuerto(char* puerto) {
    std::setlocale(LC_ALL, "");
    if (sConectado()) return kOK;
    estado.transporte = 0;
    if (sAbrir_Serie(puerto)) {
        estado.conexion = 1;
        return kOK;
    }
    estado.conexion = -1;
    return kER;
}

DN_EXPORTA const char* PFabrepuertoWiFi(char* host, char* servicio) {
    std::setlocale(LC_ALL, "");
    if (sConectado()) return kOK;
    std::memset(estado.host, 0, sizeof estado.host);
    std::memset(estado.servicio, 0, sizeof estado.servicio);
    const bool cabe =
        std::strlen(host) < sizeof estado.host && std::strlen(servicio) < sizeof estado.servicio;
    if (!cabe) sTraza("Direccion o servicio demasiado largo\n");
    if (cabe) {
        std::memcpy(estado.host, host, std::strlen(host) + 1);
        std::memcpy(estado.servicio, servicio, std::strlen(servicio) + 1);
    }
    if (cabe && sAbrir_Socket() == 1) {
        estado.conexion = 1;
        estado.transporte = 1;
        return kOK;
    }
    estado.conexion = -1;
    estado.transporte = 0;
    return kER;
}

DN_EXPORTA const char* PFcierrapuerto(void) {
    if (!sConectado()) return kNP;
    estado.conexion = -1;
    if (estado.transporte <= 0) {
        kSerie.cerrar();
    } else {
        kTcp.cerrar();
        estado.transporte = -1;
        std::memset(estado.host, 0, sizeof estado.host);
        std::memset(estado.servicio, 0, sizeof estado.servicio);
    }
    return kOK;
}

DN_EXPORTA const char* PFultimo(void) {
    static char texto[kTam];
    if (!sConectado()) return kNP;
    std::memcpy(texto, "OK,", 3);
    sRespuesta_Texto(estado.ultima, 4, texto + 3, kTam - 3);
    return texto;
}
