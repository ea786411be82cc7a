#include "monitor/sesion_vigilada.h"

#include "printing/sesion_texto.h"

namespace tarvesk {

namespace {
// The answer of the text families' libraries when the printer said nothing.
constexpr const char* sin_respuesta = "TO";
}  // namespace

bool SesionVigilada::llama(const std::string& operacion, const std::vector<std::string>& argumentos,
                           std::string& buffer) {
    if (!empezado_) {
        empezado_ = true;
        sin_diario_ = !antes_();
    }
    if (sin_diario_ || callada_) return false;
    enviado_ = true;
    if (auto* texto = dynamic_cast<SesionTexto*>(&s_)) {
        auto r = texto->pf(operacion, argumentos);
        if (!r) return false;
        if (*r == sin_respuesta) {
            callada_ = true;
            op_callada_ = operacion;
        }
        return true;
    }
    return s_.llama(operacion, argumentos, buffer);
}

}  // namespace tarvesk
