#pragma once
// One run of the desktop program from an installation folder: its state,
// tables, messages, calculator key and settings, the start-up stages (splash,
// welcome, loading screen, login) and then the main window.
#include <filesystem>
#include <functional>
#include <memory>

#include "data/tablas.h"
#include "monitor/ui/menu.h"
#include "startup/acceso.h"
#include "startup/error_global.h"
#include "uikit/historial_tabla.h"
#include "uikit/ui/atajo_calculadora.h"
#include "uikit/ui/avisos_qt.h"
#include "uikit/ui/kit.h"

namespace tarvesk::ui {

class inicio;

class Programa {
  public:
    // `formularios`: the forms the main window's menu opens.
    Programa(Reloj& reloj, const std::filesystem::path& carpeta, const Formularios& formularios);

    // The folders and the global state from the settings tables, and the
    // deployment's settings files.
    void carga();
    // The stages, then the main window until it closes. 0 when the user
    // left the main window, 1 when the login failed or was cancelled.
    int corre();

    Reloj& reloj;
    Estado estado;
    AvisosQt avisos;
    Tablas tablas{estado, avisos, reloj};
    HistorialTabla historial{tablas};
    Kit kit;
    AtajoCalculadora atajo{kit};
    DatosSoporte soporte;
    AjustesAcceso acceso;
    // Tests look at the main window once it is up.
    std::function<void(inicio&)> al_abrir_inicio;

  private:
    void etapa(int n);
    std::filesystem::path carpeta_;
    Formularios formularios_;
};

}  // namespace tarvesk::ui
