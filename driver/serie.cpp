// Serial transport over termios: 9600 baud, 8N1, no flow control, exclusive.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "reloj.h"
#include "transporte.h"
#include "traza.h"
#include "validar.h"

namespace dn {

namespace {

// Settings found on the port, put back when it is closed.
termios guardada{};
bool hay_guardada = false;

// "blocking": a read waits for a byte; "non-blocking": a read returns at
// once with what is there. Collections read only what FIONREAD reports.
void poner_espera(bool bloqueante) {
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
    estado.serie = -1;
    hay_guardada = false;
    return false;
}

int enviar(const char* marco, int /*largo*/) {
    // The whole buffer goes out, the frame and its NUL padding.
    int hecho = 0;
    while (hecho < kTam) {
        const ssize_t n = write(estado.serie, marco + hecho, size_t(kTam - hecho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        hecho += int(n);
    }
    // The answer's time budget starts once the request has left the line.
    tcdrain(estado.serie);
    return 1;
}

int esperando(int fd) {
    int n = 0;
    if (ioctl(fd, FIONREAD, &n) != 0) return 0;
    return n;
}

// One collection's progress, with every moment on the library clock.
struct Marcha {
    int64_t inicio = 0;
    int64_t primero = -1;  // first byte of any kind
    int64_t ultimo = -1;   // latest byte
    int64_t fin_etx = -1;  // when the ETX came
    bool dato = false;     // a byte other than DC2 came
    bool visto = false;    // the first such byte has been judged (0xFF)
    int suma = 0;          // checksum characters after the ETX
    int sondeos = 0;
};

enum class Lote { sigue, dc2, completa };

// Reads the n waiting bytes; an answer is stored from its STX.
Lote leer_lote(int fd, int n, char* resp, Recogida* r, Marcha& m) {
    for (int i = 0; i < n; ++i) {
        unsigned char b = 0;
        if (read(fd, &b, 1) != 1) break;
        const int64_t t = sAhora_ms();
        if (m.primero < 0) m.primero = t;
        m.ultimo = t;
        if (!r->stx) {
            if (b == DC2) return Lote::dc2;
            m.dato = true;
            if (!m.visto) {
                m.visto = true;
                r->primero_ff = b == 0xFF;
            }
            if (b != STX) continue;
            r->stx = true;
        }
        // The last byte stays NUL, so the stored answer is always a text.
        if (r->cuenta >= kTam - 1) return Lote::completa;
        resp[r->cuenta++] = char(b);
        if (r->etx) {
            if (++m.suma == 4) return Lote::completa;
        } else if (b == ETX) {
            r->etx = true;
            m.fin_etx = t;
        }
    }
    return Lote::sigue;
}

int64_t menor(int64_t a, int64_t b) {
    return a < b ? a : b;
}

void recoger(char* resp, Recogida* r) {
    const int fd = estado.serie;
    poner_espera(false);
    std::memset(estado.ultima, 0, kTam);
    std::memset(resp, 0, 4);
    *r = Recogida{};
    Marcha m;
    m.inicio = sAhora_ms();
    for (;;) {
        const int n = esperando(fd);
        if (n > 0) {
            const Lote l = leer_lote(fd, n, resp, r, m);
            if (l == Lote::completa) break;
            if (l == Lote::dc2) sPausa(kPausaDC2);
        }
        const int64_t t = sAhora_ms();
        int64_t hasta = t + kSondeo;
        if (m.primero < 0) {
            if (t - m.inicio >= kEsperaNada) {
                sTraza("Timeout (%d)\n", m.sondeos);
                r->resultado = 2;
                return;
            }
            hasta = menor(hasta, m.inicio + kEsperaNada);
        } else {
            if (r->etx && t - m.fin_etx >= kEsperaSuma) break;
            if (m.dato && t - m.ultimo >= kSilencio) break;
            if (t - m.primero >= kEsperaMax) {
                sTraza("Timeout (%d)\n", m.sondeos);
                r->resultado = 2;
                return;
            }
            if (r->etx) hasta = menor(hasta, m.fin_etx + kEsperaSuma);
            if (m.dato) hasta = menor(hasta, m.ultimo + kSilencio);
            hasta = menor(hasta, m.primero + kEsperaMax);
        }
        sEsperar_Datos(fd, int(hasta - t));
        ++m.sondeos;
    }
    poner_espera(true);
}

void cerrar() {
    if (estado.serie < 0) return;
    if (hay_guardada) tcsetattr(estado.serie, TCSANOW, &guardada);
    hay_guardada = false;
    if (close(estado.serie) != 0) sTraza("Error cerrando el puerto serie\n");
    estado.serie = -1;
}

}  // namespace

const Transporte kSerie = {&enviar, &recoger, &cerrar};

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

bool sAbrir_Serie(const char* puerto) {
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
    poner_espera(true);
    sTraza("Abri el Puerto serial \n");
    return true;
}

}  // namespace dn
