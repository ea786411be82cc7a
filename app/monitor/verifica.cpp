#include "monitor/verifica.h"
#include "comun/cp1252.h"

namespace tarvesk {

using namespace std::chrono_literals;

std::string tipo_conexion(const Estado& e) {
    if (!e.c_ip.empty()) return "WiFi";
    return e.c_tipo == "1" ? "USB" : "Serial";
}

std::string puerto_conexion(const Estado& e) {
    return e.c_puerta.empty() ? e.c_puerto : e.c_ip + "/" + e.c_puerta;
}

namespace {
std::string entre_parentesis(const std::string& s) {
    std::string r(1, '(');
    r += s;
    r += ')';
    return r;
}
}  // namespace

RevisionImpresora verifica_impresora(Estado& e, SesionImpresora& s, Reloj& r, Avisos& a) {
    RevisionImpresora v;
    const std::string tipo = entre_parentesis(tipo_conexion(e));
    const std::string puerto = entre_parentesis(puerto_conexion(e));
    const std::string espera =
        "Verificando Impresora " + e.c_nomimpre + "\rEspera un momento por favor...";
    a.estado(espera + "\rAbriendo Conexión: "_1252 + puerto + "\rEstado: Verificando");
    r.espera(400ms);
    v.swpuerto = e.swpuerto = s.f_abrirpuerto();
    a.estado(espera + "\r" +
             (v.swpuerto ? "Conexión: "_1252 + puerto + " Ok." : "Error en Puerto: " + puerto));
    a.estado("Impresora: " + e.c_nomimpre + "\r" + espera);
    v.swfiscal = e.swfiscal = s.f_estatusimpresora();
    v.identidad = s.f_maquinafiscal();
    a.estado(espera + "\r" + (v.swfiscal ? "Impresora Ok." : "Verifique la Impresora"));
    v.resumen = "Modelo: " + e.c_nomimpre + "\rConexión: "_1252 + tipo + "\rPuerto: " + puerto +
                "\rEstado: " + (v.swfiscal ? "EN LINEA" : "NO DETECTADA");
    a.estado(v.resumen);
    e.swactivar = true;
    return v;
}

}  // namespace tarvesk
