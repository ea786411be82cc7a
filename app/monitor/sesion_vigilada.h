#pragma once
// The printer session as the monitor hands it to a printing run: before the
// first row reaches the printer the claim's journal says so on disk; without
// that record nothing is sent.
#include <functional>
#include <string>
#include <vector>

#include "printing/sesion.h"

namespace tarvesk {

class SesionVigilada : public Sesion {
  public:
    // `antes_de_enviar` runs once, before the first row; false stops the run
    // from sending anything.
    SesionVigilada(Sesion& s, std::function<bool()> antes_de_enviar)
        : s_(s), antes_(std::move(antes_de_enviar)) {}

    bool f_abrirpuerto() override { return s_.f_abrirpuerto(); }
    void f_cerrarpuerto() override { s_.f_cerrarpuerto(); }
    bool llama(const std::string& operacion, const std::vector<std::string>& argumentos,
               std::string& buffer) override;
    Contestacion contesta(const std::string& operacion, const std::vector<std::string>& argumentos,
                          std::string& buffer) override;
    std::string ultimo() override { return s_.ultimo(); }
    std::optional<EstadoImpresora> consulta() override { return s_.consulta(); }
    std::optional<Contestacion> cancela() override { return s_.cancela(); }

    bool enviado() const { return enviado_; }        // some row reached the printer
    bool callada() const { return callada_; }        // the printer stopped answering
    bool sin_diario() const { return sin_diario_; }  // nothing sent: the journal failed
    const std::string& operacion_callada() const { return op_callada_; }

  private:
    Sesion& s_;
    std::function<bool()> antes_;
    bool empezado_ = false, enviado_ = false, callada_ = false, sin_diario_ = false;
    std::string op_callada_;
};

}  // namespace tarvesk
