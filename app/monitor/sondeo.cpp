#include "monitor/sondeo.h"

#include <charconv>

#include "comun/ajustes.h"
#include "comun/texto.h"
#include "monitor/archivo_imprimir.h"
#include "monitor/espera_factura.h"
#include "monitor/reclamo.h"

namespace tarvesk {

std::chrono::seconds intervalo_sondeo(const Estado& e) {
    std::string v = recorta(ajuste(lee_ajustes(ajustes_instalacion(e)), "sondeo_segundos"));
    long long n = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || p != v.data() + v.size() || n < 0)
        return sondeo_por_omision;
    return std::chrono::seconds(n);
}

Sondeo::Sondeo(const Estado& e, SesionImpresora& s, Reloj& r)
    : e_(e), s_(s), r_(r), cada_(intervalo_sondeo(e)), oida_(r.ahora()) {}

// A live claim in the watched folder, or on a copy `imprimir` prints from
// outside it, means another process may be inside a document.
bool Sondeo::libre() const {
    for (const auto& carpeta : {patron_de(e_).carpeta, carpeta_externos(e_)})
        for (const auto& r : reclamos_en(carpeta))
            if (reclamo_vivo(r)) return false;
    return true;
}

std::optional<bool> Sondeo::tras_tic(Tic t) {
    switch (t) {
        case Tic::impreso:
        case Tic::incompleto:
        case Tic::interrumpido:
        case Tic::error_puerto:
            oida_ = r_.ahora();  // the run asked it already
            return std::nullopt;
        case Tic::esperando:
        case Tic::en_espera:
            break;
        default:  // a document may still be on its way, or the printer was never identified
            return std::nullopt;
    }
    if (cada_.count() == 0 || r_.ahora() - oida_ < cada_ || !libre()) return std::nullopt;
    bool en_linea = s_.sondea();
    oida_ = r_.ahora();
    return en_linea;
}

}  // namespace tarvesk
