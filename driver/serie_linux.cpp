// The serial port over termios: 9600 baud, 8N1, no flow control, exclusive.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "linea.h"
#include "reloj.h"
#include "transporte.h"
#include "traza.h"
#include "validar.h"

namespace dn {

namespace {

// Settings found on the port, put back when it is closed.
termios guardada{};
bool hay_guardada = false;

void linea_9600_8N1(termios& t) {
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
    t.c_cflag |= CS8 | CREAD | CLOCAL;
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
}

bool fallo_configuracion(int fd) {
    sTraza("Error configurando el puerto Serial");
    close(fd);
    estado.serie = kSinPuerto;
    hay_guardada = false;
    return false;
}

}  // namespace

bool sRuta_Puerto(const char* puerto, char* ruta, int tam) {
    const size_t largo = std::strlen(puerto);
    if (largo < 1 || largo > 2 || !sValidar_Digitos(puerto)) return false;
    const int n = sLeer_Entero(puerto);
    if (n < 1) return false;
    char variable[16] = "DN_COM";
    sEscribir_Entero(variable + 6, int(sizeof variable) - 6, n, 1);
    const char* propia = std::getenv(variable);
    if (propia && *propia) {
        if (std::strlen(propia) >= size_t(tam)) return false;
        std::memcpy(ruta, propia, std::strlen(propia) + 1);
        return true;
    }
    char cifras[8];
    sEscribir_Entero(cifras, sizeof cifras, n - 1, 1);
    const char base[] = "/dev/ttyS";
    if (sizeof base + std::strlen(cifras) > size_t(tam)) return false;
    std::memcpy(ruta, base, sizeof base);
    std::memcpy(ruta + sizeof base - 1, cifras, std::strlen(cifras) + 1);
    return true;
}

namespace linea {

// "blocking": a read waits for a byte; "non-blocking": a read returns at
// once with what is there. Collections read only what FIONREAD reports.
void modo(bool bloqueante) {
    termios t{};
    if (tcgetattr(estado.serie, &t) != 0) {
        sTraza("Error obteniendo configuracion time-out actual: %d\n", errno);
        return;
    }
    t.c_cc[VMIN] = bloqueante ? 1 : 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(estado.serie, TCSANOW, &t) != 0)
        sTraza("Error estableciendo nueva configuración bloqueante/no-bloqueante: %d\n", errno);
}

bool abrir(const char* puerto) {
    char ruta[256] = {};
    if (!sRuta_Puerto(puerto, ruta, sizeof ruta)) {
        sTraza("Puerto no soportado (%.8s)\n", puerto);
        return false;
    }
    // O_NONBLOCK only for the open itself, which could wait for a carrier.
    const int fd = sLejos_De_Estandar(open(ruta, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (fd < 0) {
        sTraza("No se pudo abrir el puerto COM (%s) \n", ruta);
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    estado.serie = fd;
    hay_guardada = tcgetattr(fd, &guardada) == 0;
    if (!hay_guardada) sTraza("Error pidiendo la configuración de puerto serie.\n");
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        sTraza("Error Pidiendo configuración de Puerto\n");
        return fallo_configuracion(fd);
    }
    // No other process may open the port while it is ours.
    if (ioctl(fd, TIOCEXCL) != 0) {
        sTraza("No se pudo abrir el puerto COM (%s) \n", ruta);
        return fallo_configuracion(fd);
    }
    linea_9600_8N1(t);
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        sTraza("Error: configurando puerto\n");
        return fallo_configuracion(fd);
    }
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        sTraza("ERROR: No se pudo poner SetCommTimeouts: %d\n", errno);
        return fallo_configuracion(fd);
    }
    // DTR and RTS off; a pseudo-terminal has no modem lines, so this may fail.
    int lineas = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lineas);
    modo(true);
    sTraza("Abri el Puerto serial \n");
    return true;
}

int escribir(const char* b, int n) {
    int hecho = 0;
    while (hecho < n) {
        const ssize_t r = write(estado.serie, b + hecho, size_t(n - hecho));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return 0;
        hecho += int(r);
    }
    // The answer's time budget starts once the request has left the line.
    tcdrain(estado.serie);
    return 1;
}

int esperando() {
    int n = 0;
    if (ioctl(estado.serie, FIONREAD, &n) != 0) return 0;
    return n;
}

bool leer(unsigned char* b) {
    return read(estado.serie, b, 1) == 1;
}

void esperar(int ms) {
    sEsperar_Datos(estado.serie, ms);
}

void cerrar() {
    if (estado.serie < 0) return;
    if (hay_guardada) tcsetattr(estado.serie, TCSANOW, &guardada);
    hay_guardada = false;
    if (close(estado.serie) != 0) sTraza("Error cerrando el puerto serie\n");
    estado.serie = kSinPuerto;
}

}  // namespace linea

}  // namespace dn
