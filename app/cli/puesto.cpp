#include "cli/puesto.h"

#include "comun/texto.h"
#include "printing/familia.h"
#include "monitor/sin_pausas.h"
#include "startup/inicio.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::string para_terminal(const std::string& cp1252) {
    std::string s = utf8_de_1252(cp1252);
    // The core separates lines with CR, as its windows do.
    for (auto& c : s)
        if (c == '\r') c = '\n';
    return s;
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
    sesion = vincula(e, avisos);
    return true;
}

}  // namespace tarvesk
