#pragma once
// What the kit's windows need from the program: the run's state, the clock,
// the message seam, the calculator's history and the support contact texts.
// The program makes one and hands it to every form.
#include <QWidget>
#include <string>

#include "comun/avisos.h"
#include "comun/cp1252.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "uikit/calculadora.h"
#include "uikit/mensaje.h"

namespace tarvesk::ui {

// Texts of the support-contact window, settings of the deployment (Windows-1252).
struct DatosContacto {
    // None until the shop sets them, but the reminder.
    std::string telefonos;
    std::string horario;
    std::string mensajeria;
    std::string web;
    std::string actualizaciones =
        "Mantenga sus sistemas al día: revise las actualizaciones periódicamente."_1252;
    std::string correo;
    std::string fabricante;
    std::string rif;
};

struct Kit {
    Kit(Estado& e, Reloj& r, Avisos& a, HistorialCalculos* h = nullptr)
        : estado(e), reloj(r), avisos(a), historial(h) {}
    Estado& estado;
    Reloj& reloj;
    Avisos& avisos;
    HistorialCalculos* historial = nullptr;
    DatosContacto contacto;
    QWidget* padre = nullptr;  // owner of the kit's windows; null: top-level
};

// The tagged message dialog: `mensaje02`, or `mensaje_amplio` for a message
// over 200 characters. `segundos` above 0 close it by itself. Always true.
bool f_mmm(Kit& kit, const std::string& texto = std::string(mensaje_por_omision),
           double segundos = 0);

// The notice to be read carefully: true only through its accept button.
bool mensaje01(Kit& kit, const std::string& texto);

// The exit dialog `salida2`; it sets `swsalir` when the user confirms.
void salida(Kit& kit);

// The busy wait between printer steps.
void espera(Kit& kit, double segundos);

void abre_contacto(Kit& kit);
void abre_calculadora(Kit& kit);

}  // namespace tarvesk::ui
