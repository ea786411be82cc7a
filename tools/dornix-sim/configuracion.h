#pragma once
// The printer's own settings, as the settings commands leave them; fiscal
// documents print their header, footer and clock from here.
#include <memory>
#include <string>
#include <vector>

#include "impresora.h"

namespace dornix {

struct Red {
    std::string nombre;
    std::string clave;  // never printed nor journaled
    char dhcp = 'S';
    std::string direccion, mascara, pasarela, dns1, dns2;
};

struct Configuracion {
    std::vector<std::string> encabezado;
    std::vector<std::string> pie;
    int intervalo_z = 24;
    bool hora_militar = true;
    bool acumuladores_cero = false;
    Red red;
    std::string app_remota;
};

// The settings commands and the settings query.
void registra_configuracion(Impresora& imp, std::shared_ptr<Configuracion> c);

// The fiscal document commands, printing with the settings in c.
void registra_fiscal(Impresora& imp, std::shared_ptr<const Configuracion> c);

}  // namespace dornix
