#pragma once
// The session of the text-in, text-out families: PNP through its vendor
// library and Dornix through our driver library. Both answer "OK" and give
// the printer's last answer through PFultimo.
#include <array>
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
    // It keeps pointers into its own binding.
    SesionTexto(const SesionTexto&) = delete;
    SesionTexto& operator=(const SesionTexto&) = delete;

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

    // The bound operation of that name: the few this session called last are
    // kept, since a run calls the same two or three at every row.
    const Operacion* busca_operacion(std::string_view nombre);

    Vinculo v_;
    const DescriptorFamilia& familia_;
    struct Reciente {
        std::string nombre;
        const Operacion* op = nullptr;
    };
    std::array<Reciente, 4> recientes_{};
    std::size_t proxima_reciente_ = 0;
    std::string copias_;  // the arguments of the call under way, copied
};

}  // namespace tarvesk
