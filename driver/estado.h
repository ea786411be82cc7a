#pragma once
// The library's one state: static by design, one connection per process.
// Nothing on the command path allocates.
#include <cstdint>

namespace dn {

constexpr int kTam = 500;        // payload, frame and answer buffers
constexpr int kCargaMax = 492;   // what fits in a frame with STX, sequence, ETX, checksum, NUL
constexpr int kTextoRed = 100;   // host and service texts (99 characters and the NUL)
constexpr int kResultado = 100;  // composed error results

// The port and the socket as the platform holds them.
#ifdef _WIN32
using Puerto = void*;  // a HANDLE
inline Puerto const kSinPuerto = reinterpret_cast<void*>(intptr_t(-1));
using Socket = uintptr_t;  // a SOCKET
constexpr Socket kSinSocket = ~uintptr_t(0);
#else
using Puerto = int;
constexpr Puerto kSinPuerto = -1;
using Socket = int;
constexpr Socket kSinSocket = -1;
#endif

constexpr unsigned char STX = 0x02;
constexpr unsigned char ETX = 0x03;
constexpr unsigned char DC2 = 0x12;
constexpr unsigned char FS = 0x1C;
constexpr unsigned char DEL = 0x7F;

struct EstadoDN {
    int32_t conexion = -1;       // 1 open; -1 none
    int16_t transporte = 0;      // 1 TCP; 0 or less serial
    Puerto serie = kSinPuerto;   // the open serial port
    Socket socket = kSinSocket;  // the TCP connection
    char host[kTextoRed] = {};
    char servicio[kTextoRed] = {};
    uint8_t secuencia = 0x1F;  // of the last frame built
    char ultima[kTam] = {};    // raw bytes of the last answer
    char error[3] = {};        // two characters of the last error answer
    uint16_t estado2 = 0;      // status word 2 of the last error answer
};

extern EstadoDN estado;

// Fixed results.
inline constexpr const char* kOK = "OK";
inline constexpr const char* kTO = "TO";
inline constexpr const char* kNP = "NP";
inline constexpr const char* kER = "ER";
inline constexpr const char* kFI = "ER,FI";
inline constexpr const char* kFFI = "ER,FFI";
inline constexpr const char* kFHI = "ER,FHI";
inline constexpr const char* kPD = "ER,PD";
inline constexpr const char* kFCI = "ER,FCI";
inline constexpr const char* kFMI = "ER,FMI";
inline constexpr const char* kFDI = "ER,FDI";
inline constexpr const char* kFPI = "ER,FPI";
// An argument too long for the fixed buffers: nothing is sent.
inline constexpr const char* kFLI = "ER,FLI";

inline bool sConectado() {
    return estado.conexion == 1;
}

// Back to the state of a freshly loaded library (test builds start each case from it).
void sReiniciar_Estado();

}  // namespace dn
