#pragma once
// An installation in a scratch folder with the run's state over a fake clock
// and a message recorder, as the desktop program would have them.
#include <filesystem>
#include <memory>

#include "../../data/apoyo.h"
#include "../../uikit/ui/ayuda.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "monitor/ui/menu.h"
#include "startup/inicio.h"

namespace tarvesk::ui {

struct Instalacion {
    Instalacion() {
        std::string error;
        if (!crea_origen(c / "origen", error)) throw std::runtime_error(error);
        carpetas_de(b.estado, c.ruta());
    }
    // Sets fields of the first record of a settings table.
    void ajusta(const char* tabla, const dbf::Valores& v) {
        Estado e;
        carpetas_de(e, c.ruta());
        AvisosGrabados a;
        Tablas t2{e, a, b.reloj};
        if (!t2.abrir(tabla)) throw std::runtime_error(tabla);
        if (!t2.actual().primero()) t2.actual().agrega();
        t2.actual().reemplaza(v);
    }
    void carga() { Inicio(b.estado, t); }

    prueba::Carpeta c;
    Banco b;
    Tablas t{b.estado, b.avisos, b.reloj};
};

// The menu's forms are not in these test programs: each entry notes the form
// it asked for and the tables it lent, and no Z report is ever due.
struct Pedido {
    std::string formulario;
    const Tablas* tablas;
    bool operator==(const Pedido&) const = default;
};
inline std::vector<Pedido> pedidos;
inline void pide_reportes(MenuPrincipal& m) {
    pedidos.push_back({"reportes", &m.tablas});
}
inline void pide_obtener_z(MenuPrincipal& m) {
    pedidos.push_back({"obtener_z", &m.tablas});
}
inline void pide_opciones(MenuPrincipal& m) {
    pedidos.push_back({"opciones", &m.tablas});
}
inline bool siempre_al_dia(MenuPrincipal&) {
    return true;
}
inline const Formularios sin_formularios{pide_reportes, pide_obtener_z, pide_opciones,
                                         siempre_al_dia};

// Moves the clock while letting the windows' events run.
inline void deja_pasar(RelojFalso& reloj, std::chrono::milliseconds total) {
    avanza(reloj, total);
    QCoreApplication::processEvents();
}

}  // namespace tarvesk::ui
