#pragma once
// The printer check the main window makes before the monitor starts: open
// the connection, ask whether the printer is on line, write its identity
// into est_001.txt, and leave the four-line summary. Each step's text goes
// to the status block through Avisos::estado.
#include <string>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

struct RevisionImpresora {
    bool swpuerto = false;   // the connection opened
    bool swfiscal = false;   // the printer answered on line
    bool identidad = false;  // est_001.txt was written
    std::string resumen;     // "Modelo: ...\rConexión: ...\rPuerto: ...\rEstado: ..."
};

// Runs the check and sets swpuerto, swfiscal and swactivar.
RevisionImpresora verifica_impresora(Estado& e, SesionImpresora& s, Reloj& r, Avisos& a);

// "WiFi", "USB" or "Serial", and the port as users see it.
std::string tipo_conexion(const Estado& e);
std::string puerto_conexion(const Estado& e);

}  // namespace tarvesk
