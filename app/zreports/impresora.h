#pragma once
// What the Z forms show of the printer: its registration, last invoice and
// last Z, taken from the identity and counter arrays by family.
#include <optional>
#include <string>
#include <vector>

#include "printing/familias.h"

namespace tarvesk {

class Avisos;
class Tablas;

// The family the Z forms work for; nullptr, with the reason shown under
// `e.c_aviso`, when `c_modelo` names no known family.
const DescriptorFamilia* familia_para_z(const Estado& e, Avisos& avisos);

// The outcome of the identity and counter reads (f_maquinafiscal,
// f_datosfiscales) with their arrays and the identity file's text.
struct LecturaImpresora {
    bool identidad = false;
    std::vector<std::string> zfiscal;
    bool datos = false;
    std::vector<std::string> zdatosf;
    std::string est_001;
};

struct PanelImpresora {
    std::string registro = "NO CONECTADO";
    std::string ultima_factura = "No Disponible";
    std::string ultima_zeta = "No Disponible";
};

// Element (from 1) of an array, or nullopt when it is shorter.
std::optional<std::string> elemento(const std::vector<std::string>& v, size_t n);

// The panel of what was read: registration element 3 (The Factory 2); with
// at least 12 counters, last Z element 12 (Dornix 10) and last invoice
// element 10 (The Factory 3, Dornix 8).
PanelImpresora panel_de(const LecturaImpresora& l, const DescriptorFamilia& f);

// The printer-ownership test: the company's RIF occurs in the identity
// file's text once every "-" is removed.
bool impresora_de_la_empresa(const std::string& est_001, const std::string& c_num_rif);

// Opening of the Z reading form: the panel, the status text and whether
// the fetch button is enabled.
struct AperturaZ {
    PanelImpresora panel;
    std::string estado;
    bool puede_obtener = false;
};
AperturaZ apertura_obtener_z(const LecturaImpresora& l, const DescriptorFamilia& f,
                             const std::string& c_num_rif);

// Opening of the reports menu: the panel, the stop-icon messages when a read
// failed, and "Fecha última Z:" from `ximpresora.fecha`.
struct MenuReportes {
    PanelImpresora panel;
    std::string fecha_ultima_z = "No Disponible";
};
MenuReportes apertura_reportes(const LecturaImpresora& l, const DescriptorFamilia& f,
                               Tablas& tablas, Avisos& avisos, const std::string& titulo);

}  // namespace tarvesk
