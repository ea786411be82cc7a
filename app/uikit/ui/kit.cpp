#include "kit.h"

#include "calculadora.h"
#include "contacto.h"
#include "mensaje01.h"
#include "mensaje02.h"
#include "salida2.h"
#include "uikit/espera.h"

namespace tarvesk::ui {

bool f_mmm(Kit& kit, const std::string& texto, double segundos) {
    MensajeEtiquetado m = lee_mensaje(texto);
    if (m.amplio) {
        mensaje_amplio d(kit, m, segundos, kit.padre);
        d.exec();
    } else {
        mensaje02 d(kit, m, segundos, kit.padre);
        d.exec();
    }
    return true;
}

bool mensaje01(Kit& kit, const std::string& texto) {
    class mensaje01 d(kit, texto, kit.padre);  // the dialog, not this function
    return d.exec() == QDialog::Accepted;
}

void salida(Kit& kit) {
    salida2 d(kit, kit.padre);
    d.exec();
}

void espera(Kit& kit, double segundos) {
    tarvesk::espera(kit.reloj, segundos);
}

void abre_contacto(Kit& kit) {
    contacto d(kit.contacto, kit.padre);
    d.exec();
}

void abre_calculadora(Kit& kit) {
    calculadora d(kit, kit.padre);
    d.exec();
}

}  // namespace tarvesk::ui
