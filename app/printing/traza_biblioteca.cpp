#include "printing/traza_biblioteca.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace tarvesk {

namespace {

// One standard output per process, hence one diversion.
int traza = -1;        // the trace file
int original = -1;     // standard output as it was
bool seguido = false;  // a stretch holds standard output on the trace

// What waits in standard output's buffer goes where the descriptor points
// now. Most operations print nothing: the stream is not even locked then.
void vacia_stdout() {
    if (__fpending(stdout) > 0) std::fflush(stdout);
}

}  // namespace

void rota_si_crecio(const std::filesystem::path& archivo, std::uintmax_t tope) {
    std::error_code ec;
    auto tam = std::filesystem::file_size(archivo, ec);
    if (ec || tam <= tope) return;
    std::filesystem::rename(archivo, archivo.string() + ".1", ec);
}

bool TrazaBiblioteca::desvia_a(const std::filesystem::path& archivo, std::string& error,
                               std::uintmax_t tope) {
    restablece();
    rota_si_crecio(archivo, tope);
    int fd = ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) {
        error = "No se pudo abrir la traza " + archivo.string() + ": " + std::strerror(errno);
        return false;
    }
    std::fflush(stdout);
    original = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (original < 0) {
        error = std::string("No se pudo guardar la salida est\xe1ndar: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    traza = fd;
    return true;
}

void TrazaBiblioteca::restablece() {
    if (seguido && original >= 0) {
        std::fflush(stdout);
        ::dup2(original, STDOUT_FILENO);
    }
    if (traza >= 0) ::close(traza);
    if (original >= 0) ::close(original);
    traza = original = -1;
}

TrazaBiblioteca::Durante::Durante() : activo_(traza >= 0 && !seguido) {
    if (!activo_) return;
    vacia_stdout();
    ::dup2(traza, STDOUT_FILENO);
}

TrazaBiblioteca::Durante::~Durante() {
    if (traza < 0) return;
    vacia_stdout();
    if (activo_) ::dup2(original, STDOUT_FILENO);
}

TrazaBiblioteca::Seguido::Seguido() : activo_(traza >= 0 && !seguido) {
    if (!activo_) return;
    std::fflush(stdout);
    ::dup2(traza, STDOUT_FILENO);
    seguido = true;
}

TrazaBiblioteca::Seguido::~Seguido() {
    if (!activo_) return;
    std::fflush(stdout);
    if (traza >= 0) ::dup2(original, STDOUT_FILENO);
    seguido = false;
}

}  // namespace tarvesk
