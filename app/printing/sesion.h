#pragma once
// A bound printer family as the printing engine uses it. The family binding
// implements it over the loaded vendor or driver library; tests record calls.
#include <optional>
#include <string>
#include <vector>

#include "printing/resultado.h"

namespace tarvesk {

// What the printer says about itself between documents, for reconciling a
// document a run left behind. Each field is empty (or nullopt) where the
// family cannot tell.
struct EstadoImpresora {
    std::optional<bool> documento_abierto;  // a fiscal document is open on it
    std::string ultima_factura;             // its last invoice number
    std::string ultima_nota;                // its last credit-note number
    std::string registro;                   // its registration
    std::string texto;                      // the answer as the library gave it
};

class Sesion {
  public:
    virtual ~Sesion() = default;
    // Opens the connection (a second opening succeeds silently). False, after
    // the failure was shown to the user, when the printer cannot be reached.
    virtual bool f_abrirpuerto() = 0;
    virtual void f_cerrarpuerto() = 0;
    // Performs one call row: the operation by name with its text arguments, in
    // order. `buffer` is the run's text buffer, which operations that fill a
    // buffer receive. False when the operation is not bound or the call failed
    // to happen; what the printer answered is not judged here.
    virtual bool llama(const std::string& operacion, const std::vector<std::string>& argumentos,
                       std::string& buffer) = 0;
    // The last answer the printer gave, as the family's "last answer" export returns it.
    virtual std::string ultimo() = 0;
    // True once the printer stopped answering midway and the rest of the job
    // was not sent: the run then keeps no copy and advances no Z counter.
    virtual bool interrumpida() const { return false; }

    // Performs one call row and says what the printer answered. Families
    // whose libraries tell refusals apart override it; by default a call
    // that happened counts as accepted.
    virtual Contestacion contesta(const std::string& operacion,
                                  const std::vector<std::string>& argumentos, std::string& buffer) {
        if (llama(operacion, argumentos, buffer)) return {Veredicto::aceptada, ""};
        return {Veredicto::rechazada, "no disponible"};
    }
    // The printer's status and counters; nullopt when it did not answer.
    virtual std::optional<EstadoImpresora> consulta() { return std::nullopt; }
    // Cancels the fiscal document open on the printer; nullopt when the
    // family offers no way to.
    virtual std::optional<Contestacion> cancela() { return std::nullopt; }
};

}  // namespace tarvesk
