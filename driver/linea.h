#pragma once
// What the serial collection asks of the platform's port. One
// implementation per platform (termios, the Windows communications
// functions); the collection itself, with all its bounds, is shared.

namespace dn::linea {

// Opens and configures the port of the port number text, tracing failures.
bool abrir(const char* puerto);

// Writes the n bytes of b whole. 1 written, 0 not.
int escribir(const char* b, int n);

// Bytes waiting in the port's input queue.
int esperando();

// Reads one byte; false when none could be read.
bool leer(unsigned char* b);

// Blocking: a read waits for every byte asked; non-blocking: a read returns
// at once with the bytes already received. Failures are traced only.
void modo(bool bloqueante);

// Waits ms milliseconds, less once bytes are waiting.
void esperar(int ms);

// Closes the port; failures are traced only.
void cerrar();

}  // namespace dn::linea
