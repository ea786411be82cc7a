#include "reimpresion.h"

#include "comun/avisos.h"
#include "comun/cp1252.h"
#include "comun/reloj.h"

namespace tarvesk {

bool pide_reimpresion(const PedidoReimpresion& p, const DescriptorFamilia& familia, Tablas& tablas,
                      Avisos& avisos, Reloj& reloj, const std::string& titulo) {
    avisos.estado("Validando información"_1252);
    reloj.espera(std::chrono::milliseconds(300));
    if (auto rechazo = revisa_reimpresion(p)) {
        avisos.aviso(titulo, *rechazo, Icono::informacion);
        return false;
    }
    if (p.tipo == TipoReporte::detallado && !avisos.pregunta(titulo, msg_papel)) return false;
    avisos.estado("Emitiendo Reporte(s) Z...");
    return pon_en_fiscal(tablas, {linea_reimpresion(p, familia)});
}

}  // namespace tarvesk
