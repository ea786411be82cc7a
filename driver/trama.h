#pragma once
// The frame protocol: one request frame out, one answer frame in.
#include <cstddef>
#include <cstdint>

#include "estado.h"

namespace dn {

// Advances the sequence byte through its cycle of 96 (0x1F to 0x7E).
uint8_t sSiguiente_Secuencia();

// Sum of the bytes from the STX up to the first 0x03, plus 3 for the ETX.
unsigned sSuma_Trama(const char* trama);

// Builds the frame of the payload (text up to its first NUL, at most
// kCargaMax bytes) into the zeroed buffer trama; returns its length, or 0
// when a five-digit checksum leaves no room for the closing NUL.
int sArmar_Trama(const char* carga, char trama[kTam]);

// 1 when the frame was written or sent, 0 when not.
int sEnviar_Trama(const char* carga);

// 1 an acceptable answer was read, 0 rejected or nothing usable, 2 time-out.
// respuesta is a zeroed kTam buffer.
int sLeer_Respuesta(char respuesta[kTam]);

struct Recogida;
// Steps after the collection: judges the answer the transport stored in
// respuesta (a kTam buffer whose last byte is NUL) and keeps it as the last
// answer. Reads nothing outside the buffer, whatever its bytes.
int sJuzgar_Respuesta(char respuesta[kTam], const Recogida& r);

// 1 answered without error, 2 no valid answer, 0 not sent or refused.
int sEjecutar_Comando(const char* carga);

// The answer from offset desde up to its first ETX, FS written as ",";
// at most tam-1 bytes and a NUL. Returns the characters written.
int sRespuesta_Texto(const char* ultima, int desde, char* destino, int tam);

// Status word from four hexadecimal digits; other characters count 0.
uint16_t sDecodificar_Estado(const char* cuatro);

}  // namespace dn
