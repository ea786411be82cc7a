#pragma once
// A bound printer family as the printing engine uses it. The family binding
// implements it over the loaded vendor or driver library; tests record calls.
#include <string>
#include <vector>

namespace tarvesk {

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
};

}  // namespace tarvesk
