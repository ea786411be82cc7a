// The serial port through the Windows communications functions: 9600 baud,
// 8N1, no flow control, no sharing. \\.\COM<n> reaches ports above 9 too.
#include <windows.h>

#include <cstring>

#include "linea.h"
#include "plazo.h"
#include "reloj.h"
#include "transporte.h"
#include "traza.h"
#include "validar.h"

namespace dn {

namespace {

// A read returns at once with what is there; the collection counts every
// wait itself on the library clock, as on the other platforms.
constexpr DWORD kAlInstante = MAXDWORD;

HANDLE puerto() {
    return static_cast<HANDLE>(estado.serie);
}

bool tiempos(bool bloqueante) {
    COMMTIMEOUTS t{};
    t.ReadIntervalTimeout = bloqueante ? 0 : kAlInstante;
    return SetCommTimeouts(puerto(), &t) != 0;
}

bool fallo_configuracion(HANDLE h) {
    sTraza("Error configurando el puerto Serial");
    CloseHandle(h);
    estado.serie = kSinPuerto;
    return false;
}

void linea_9600_8N1(DCB& d) {
    d.BaudRate = CBR_9600;
    d.fBinary = TRUE;
    d.fParity = FALSE;
    d.fOutxCtsFlow = FALSE;
    d.fOutxDsrFlow = FALSE;
    d.fDtrControl = DTR_CONTROL_DISABLE;
    d.fDsrSensitivity = FALSE;
    d.fTXContinueOnXoff = TRUE;
    d.fOutX = FALSE;
    d.fInX = FALSE;
    d.fErrorChar = FALSE;
    d.fNull = FALSE;
    d.fRtsControl = RTS_CONTROL_DISABLE;
    d.fAbortOnError = FALSE;
    d.ByteSize = 8;
    d.Parity = NOPARITY;
    d.StopBits = ONESTOPBIT;
}

}  // namespace

bool sRuta_Puerto(const char* puerto, char* ruta, int tam) {
    const size_t largo = std::strlen(puerto);
    if (largo < 1 || largo > 2 || !sValidar_Digitos(puerto)) return false;
    if (sLeer_Entero(puerto) < 1) return false;
    const char base[] = "\\\\.\\COM";
    if (sizeof base + largo > size_t(tam)) return false;
    std::memcpy(ruta, base, sizeof base);
    std::memcpy(ruta + sizeof base - 1, puerto, largo + 1);
    return true;
}

namespace linea {

void modo(bool bloqueante) {
    COMMTIMEOUTS t{};
    if (!GetCommTimeouts(puerto(), &t)) {
        sTraza("Error obteniendo configuracion time-out actual: %lu\n", GetLastError());
        return;
    }
    if (!tiempos(bloqueante))
        sTraza("Error estableciendo nueva configuración bloqueante/no-bloqueante: %lu\n",
               GetLastError());
}

bool abrir(const char* numero) {
    char ruta[10] = {};
    if (!sRuta_Puerto(numero, ruta, sizeof ruta)) {
        sTraza("Puerto no soportado (%.8s)\n", numero);
        return false;
    }
    wchar_t ancha[10] = {};
    MultiByteToWideChar(CP_UTF8, 0, ruta, -1, ancha, 10);
    HANDLE h = CreateFileW(ancha, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        sTraza("No se pudo abrir el puerto COM (%s) \n", ruta);
        return false;
    }
    estado.serie = h;
    DCB d{};
    d.DCBlength = sizeof d;
    if (!GetCommState(h, &d)) sTraza("Error pidiendo la configuración de puerto serie.\n");
    if (!SetupComm(h, 8192, 8192)) {
        sTraza("Error configurando buffer\n");
        return fallo_configuracion(h);
    }
    d = DCB{};
    d.DCBlength = sizeof d;
    if (!GetCommState(h, &d)) {
        sTraza("Error Pidiendo configuración de Puerto\n");
        return fallo_configuracion(h);
    }
    linea_9600_8N1(d);
    if (!SetCommState(h, &d)) {
        sTraza("Error: configurando puerto\n");
        return fallo_configuracion(h);
    }
    if (!tiempos(true)) {
        sTraza("ERROR: No se pudo poner SetCommTimeouts: %lu\n", GetLastError());
        return fallo_configuracion(h);
    }
    modo(true);
    sTraza("Abri el Puerto serial \n");
    return true;
}

int escribir(const char* b, int n) {
    DWORD hecho = 0;
    return WriteFile(puerto(), b, DWORD(n), &hecho, nullptr) ? 1 : 0;
}

int esperando() {
    DWORD errores = 0;
    COMSTAT cola{};
    if (!ClearCommError(puerto(), &errores, &cola)) return 0;
    return int(cola.cbInQue);
}

bool leer(unsigned char* b) {
    DWORD n = 0;
    return ReadFile(puerto(), b, 1, &n, nullptr) && n == 1;
}

void esperar(int ms) {
    // The communications functions have no wait for "bytes or time-out"
    // without overlapped I/O: look at the input queue every few ms.
    constexpr int kVistazo = 5;
    const Plazo fin = Plazo(sAhora_ms()).dentro(ms);
    for (;;) {
        if (esperando() > 0) return;
        const int resta = Plazo::sResta(sAhora_ms(), fin.fin());
        if (resta == 0) return;
        sPausa(resta < kVistazo ? resta : kVistazo);
    }
}

void cerrar() {
    if (estado.serie == kSinPuerto) return;
    SetCommMask(puerto(), 0);
    if (!CloseHandle(puerto())) sTraza("Error cerrando el puerto serie\n");
    estado.serie = kSinPuerto;
}

}  // namespace linea

}  // namespace dn
