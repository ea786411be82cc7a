#include "cli/puesto.h"

#include "comun/texto.h"
#include "monitor/sin_pausas.h"
#include "printing/familia.h"
#include "printing/traza_biblioteca.h"
#include "startup/inicio.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::string para_terminal(const std::string& cp1252) {
    std::string s = utf8_de_1252(cp1252), r;
    static constexpr char cifras[] = "0123456789ABCDEF";
    for (unsigned char c : s) {
        // The core separates lines with CR, as its windows do; any other
        // control byte (a printer's STX, ETX ...) is shown, never sent raw.
        if (c == '\r' || c == '\n') {
            r += '\n';
        } else if (c == '\t') {
            r += '\t';
        } else if (c < 0x20 || c == 0x7F) {
            r += "\\x";
            r += cifras[c >> 4];
            r += cifras[c & 15];
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

void AvisosTexto::aviso(const std::string& titulo, const std::string& texto, Icono) {
    std::fprintf(stderr, "%s: %s\n", para_terminal(titulo).c_str(), para_terminal(texto).c_str());
}

bool AvisosTexto::pregunta(const std::string& titulo, const std::string& texto) {
    std::fprintf(stderr, "%s: %s (No)\n", para_terminal(titulo).c_str(),
                 para_terminal(texto).c_str());
    return false;
}

void AvisosTexto::estado(const std::string& texto) {
    if (texto == ultimo_) return;
    ultimo_ = texto;
    std::fprintf(salida_, "%s\n", para_terminal(texto).c_str());
    std::fflush(salida_);
}

void PantallaTexto::titulo(const std::string& texto) {
    std::fprintf(salida_, "== %s\n", para_terminal(texto).c_str());
}

void PantallaTexto::estado(const std::string& texto) {
    std::fprintf(salida_, "   %s\n", para_terminal(texto).c_str());
    std::fflush(salida_);
}

void PantallaTexto::tira(const Tira& lineas) {
    if (con_tira_ && !lineas[0].empty())
        std::fprintf(salida_, "   | %s\n", para_terminal(lineas[0]).c_str());
}

void PantallaTexto::anota(const std::string& texto) {
    std::fprintf(stderr, "%s\n", para_terminal(texto).c_str());
}

bool Puesto::abre(const fs::path& carpeta) {
    std::error_code ec;
    fs::path dir = fs::absolute(carpeta, ec);
    if (ec || !busca_sin_caso(dir, "origen")) {
        std::fprintf(stderr, "No es una carpeta de instalación (falta origen/): %s\n", dir.c_str());
        return false;
    }
    carpetas_de(e, dir);
    Inicio(e, t);
    if (sin_pausas_instalacion(e)) sin_pausas = true;
    aparta_traza(e);
    sesion = vincula(e, avisos);
    return true;
}

void aparta_traza(const Estado& e) {
    std::string error;
    if (!TrazaBiblioteca::desvia_a(fs::path(e.zudat) / archivo_traza, error))
        std::fprintf(stderr, "%s\n", para_terminal(error).c_str());
}

}  // namespace tarvesk
