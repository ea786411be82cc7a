#pragma once
// What the report and settings forms need beyond the kit: the run's tables,
// the bound printer session and the way to run the printing form over the
// lines left in `fiscal`.
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <string>

#include "comun/avisos.h"
#include "data/tablas.h"
#include "printing/motor.h"
#include "printing/sesion_impresora.h"
#include "uikit/ui/kit.h"
#include "zreports/impresora.h"

namespace tarvesk::ui {

// The printing engine's screen when no window shows it: its log goes to the
// error output, the rest nowhere.
struct PantallaTraza : PantallaMuda {
    void anota(const std::string& texto) override;
};

struct Entorno {
    Kit& kit;
    Tablas& tablas;
    SesionImpresora* sesion = nullptr;  // null: no family bound, the printer reads as unreachable
    // Runs the printing form over `fiscal` and returns once it has closed.
    // Empty: the printing engine runs without a window.
    std::function<void()> imprime;
    // Opens the users form. Empty: the program has none.
    std::function<void()> usuarios;

    void imprimir();
};

struct MenuPrincipal;
// The forms over what the main window lends its menu.
Entorno entorno_de(MenuPrincipal& m);

// The identity and counter reads the Z forms show, with the identity file.
LecturaImpresora lee_impresora(Entorno& en);

// Messages told by the core as the kit's tagged message dialog, status texts
// to whoever shows them, and OK/Cancel questions (the paper prompt).
class AvisosFormulario : public Avisos {
  public:
    enum class Mensajes { f_mmm, caja };
    AvisosFormulario(Kit& kit, QWidget* padre, Mensajes m) : kit_(kit), padre_(padre), m_(m) {}
    void aviso(const std::string& titulo, const std::string& texto, Icono icono) override;
    bool pregunta(const std::string& titulo, const std::string& texto) override;
    void estado(const std::string& texto) override {
        if (al_estado) al_estado(texto);
    }
    std::function<void(const std::string&)> al_estado;

  private:
    Kit& kit_;
    QWidget* padre_;
    Mensajes m_;
};

// Called from a form's destructor: its controls lose the focus while they are
// destroyed, and their "left" signals must not reach the half-destroyed form.
void suelta_senales(QObject* formulario);

// The folder picker: the folder chosen, or "" when cancelled.
QString elige_carpeta(QWidget* padre, const QString& titulo, const QString& indicacion,
                      const QString& desde);

// The form's controls one under another, within the usual margins.
QVBoxLayout* capas_de(QWidget* cuerpo);
// A spinner of Z numbers: 1 to 4000, starting at 1.
QSpinBox* spinner_z(const char* nombre, QWidget* padre);

}  // namespace tarvesk::ui
