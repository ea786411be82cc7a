#include "monitor/sesion_vigilada.h"

namespace tarvesk {

Contestacion SesionVigilada::contesta(const std::string& operacion,
                                      const std::vector<std::string>& argumentos,
                                      std::string& buffer) {
    if (!empezado_) {
        empezado_ = true;
        sin_diario_ = !antes_();
    }
    if (sin_diario_) return {Veredicto::sin_impresora, "sin diario del reclamo"};
    enviado_ = true;
    Contestacion c = s_.contesta(operacion, argumentos, buffer);
    if (c.veredicto == Veredicto::sin_impresora && !callada_) {
        callada_ = true;
        op_callada_ = operacion;
    }
    return c;
}

bool SesionVigilada::llama(const std::string& operacion, const std::vector<std::string>& argumentos,
                           std::string& buffer) {
    return contesta(operacion, argumentos, buffer).veredicto == Veredicto::aceptada;
}

}  // namespace tarvesk
