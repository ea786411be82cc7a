#pragma once
// The session of the text-in, text-out families: PNP through its vendor
// library and Dornix through our driver library. Both answer "OK" and give
// the printer's last answer through PFultimo.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/familia.h"
#include "printing/familias.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

class SesionTexto : public SesionImpresora {
  public:
    SesionTexto(Estado& e, Avisos& avisos, Vinculo vinculo, const DescriptorFamilia& familia)
        : SesionImpresora(e, avisos), v_(std::move(vinculo)), familia_(familia) {}

    bool f_abrirpuerto() override;
    void f_cerrarpuerto() override;
    bool f_estatusimpresora() override;
    bool llama(const std::string& operacion, const std::vector<std::string>& argumentos,
               std::string& buffer) override;
    std::string ultimo() override;
    Contestacion contesta(const std::string& operacion, const std::vector<std::string>& argumentos,
                          std::string& buffer) override;
    std::optional<EstadoImpresora> consulta() override;
    std::optional<Contestacion> cancela() override;
    Posiciones posiciones() const override;
    bool vinculada(std::string_view operacion) const override {
        return v_.busca(operacion) != nullptr;
    }

    // One operation with its text arguments (each passed as a fresh copy,
    // since the driver rewrites some in place; missing ones are empty, extra
    // ones dropped). nullopt when the operation is not bound.
    std::optional<std::string> pf(std::string_view operacion,
                                  const std::vector<std::string>& argumentos = {});

  protected:
    bool escribe_identidad(const std::filesystem::path& archivo) override;
    bool escribe_contadores(const std::filesystem::path& archivo) override;
    std::vector<std::string> campos_identidad(const std::string& texto) const override;
    std::vector<std::string> campos_contadores(const std::string& texto) const override;
    bool escribe_al_final() const override { return true; }

  private:
    // PNP wants "OK" exactly; the driver's status answer is "OK," and its text.
    bool acepta_estatus(const std::optional<std::string>& r) const;
    std::optional<std::string> abre();

    Vinculo v_;
    const DescriptorFamilia& familia_;
};

}  // namespace tarvesk
