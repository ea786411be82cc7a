#include "zreports/zeta_previa.h"

#include "printing/importa.h"
#include "zreports/zeta_requerida.h"

namespace tarvesk {

bool zeta_previa(Estado& e, Tablas& t, Sesion& s, Reloj& r, Pantalla& p, std::string& motivo) {
    if (!zeta_requerida(e, t, r)) return true;
    p.anota("Es necesario imprimir un Reporte Z para emitir facturas: se imprime ahora");
    // A report job: no document file of its own, so the waiting one stays.
    std::string documento = std::move(e.c_arimprimir);
    e.c_arimprimir.clear();
    bool impreso = false;
    if (llena_fiscal(t, {"<REPORTE-Z>"})) {
        MotorImpresion run(e, t, s, r, p);
        run.imprime();
        impreso = run.impreso();
        motivo = run.resultado().mensaje;
    } else {
        motivo = "no se pudo preparar la tabla fiscal";
    }
    e.c_arimprimir = std::move(documento);
    if (impreso && !zeta_requerida(e, t, r)) return true;
    motivo = "Es necesario imprimir un Reporte Z para emitir facturas y no se pudo (" + motivo +
             "); el documento espera en su carpeta.";
    return false;
}

}  // namespace tarvesk
