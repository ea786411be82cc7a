#pragma once
// The session of The Factory family: integer results, status and error by
// reference, status answers written by the vendor library into a file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/familia.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

class SesionFactory : public SesionImpresora {
  public:
    SesionFactory(Estado& e, Avisos& avisos, Vinculo vinculo)
        : SesionImpresora(e, avisos), v_(std::move(vinculo)) {}

    bool f_abrirpuerto() override;
    void f_cerrarpuerto() override;
    bool f_estatusimpresora() override;
    // SendCmd (command), UploadReportDin and UploadStatusDin (command, the
    // run's buffer), SendFileCmd (file), UploadReportCmd and UploadStatusCmd
    // (command, file), ReadFpStatus, OpenFpctrl (port), CloseFpctrl,
    // CheckFprinter. The shared status and error values are filled.
    bool llama(const std::string& operacion, const std::vector<std::string>& argumentos,
               std::string& buffer) override;
    std::string ultimo() override { return ""; }  // answers come in files and buffers
    Posiciones posiciones() const override;
    Contestacion contesta(const std::string& operacion, const std::vector<std::string>& argumentos,
                          std::string& buffer) override;
    std::optional<EstadoImpresora> consulta() override;
    bool vinculada(std::string_view operacion) const override {
        return v_.busca(operacion) != nullptr;
    }

    // The operation's integer result; nullopt when it is not bound.
    std::optional<int> tf(std::string_view operacion, const std::vector<std::string>& argumentos,
                          std::string* buffer = nullptr);
    std::int32_t status() const { return status_; }
    std::int32_t error_impresora() const { return error_; }

  protected:
    bool escribe_identidad(const std::filesystem::path& archivo) override;
    bool escribe_contadores(const std::filesystem::path& archivo) override;
    std::vector<std::string> campos_identidad(const std::string& texto) const override;
    std::vector<std::string> campos_contadores(const std::string& texto) const override;

  private:
    Vinculo v_;
    std::int32_t status_ = 0, error_ = 0;
};

// The S5 identity answer rebuilt into its six fields, joined by line feeds.
std::string rehace_s5(std::string_view s5);
// The S1 counters answer rebuilt into 16 fields (longer than 110 characters)
// or 13 (110 or fewer), joined by line feeds. Line breaks after the answer
// are not part of it.
std::string rehace_s1(std::string_view s1);

}  // namespace tarvesk
