#include "impresora.h"

#include "comun/avisos.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

std::optional<std::string> elemento(const std::vector<std::string>& v, size_t n) {
    if (n == 0 || n > v.size()) return std::nullopt;
    return v[n - 1];
}

namespace {

bool contadores_completos(const LecturaImpresora& l) {
    return l.datos && l.zdatosf.size() >= 12;
}

}  // namespace

const DescriptorFamilia* familia_para_z(const Estado& e, Avisos& avisos) {
    const DescriptorFamilia* f = familia_de(e);
    if (!f) avisos.aviso(e.c_aviso, aviso_familia_desconocida(e.c_modelo), Icono::alto);
    return f;
}

PanelImpresora panel_de(const LecturaImpresora& l, const DescriptorFamilia& f) {
    // The same places the session routines read, so the panel and the Z
    // records name the registration alike (the Dornix one is a data field).
    const Posiciones& pos = f.posiciones;
    PanelImpresora p;
    if (l.identidad) {
        if (auto r = elemento(l.zfiscal, static_cast<size_t>(pos.registro))) p.registro = *r;
    }
    if (contadores_completos(l)) {
        p.ultima_zeta = *elemento(l.zdatosf, static_cast<size_t>(pos.ultima_zeta));
        p.ultima_factura = *elemento(l.zdatosf, static_cast<size_t>(pos.ultima_factura));
    }
    return p;
}

bool impresora_de_la_empresa(const std::string& est_001, const std::string& c_num_rif) {
    std::string t = est_001;
    std::erase(t, '-');
    return !c_num_rif.empty() && t.find(c_num_rif) != std::string::npos;
}

AperturaZ apertura_obtener_z(const LecturaImpresora& l, const DescriptorFamilia& f,
                             const std::string& c_num_rif) {
    AperturaZ a;
    a.panel = panel_de(l, f);
    a.estado =
        l.identidad ? "Esperando por instrucciones..." : "Error comunicación equipo Fiscal..."_1252;
    if (!l.datos)
        a.estado += " - Error estatus";
    else if (l.zdatosf.size() < 12)
        a.estado += " - Error en datos fiscales";
    a.puede_obtener = l.identidad && impresora_de_la_empresa(l.est_001, c_num_rif);
    return a;
}

MenuReportes apertura_reportes(const LecturaImpresora& l, const DescriptorFamilia& f,
                               Tablas& tablas, Avisos& avisos, const std::string& titulo) {
    MenuReportes m;
    m.panel = panel_de(l, f);
    const char* fallo = "Error en el estatus de impresora fiscal";
    if (!l.identidad) avisos.aviso(titulo, fallo, Icono::alto);
    if (!l.datos)
        avisos.aviso(titulo, fallo, Icono::alto);
    else if (l.zdatosf.size() < 12)
        avisos.aviso(titulo, "Error en el arreglo de datos fiscales", Icono::alto);
    if (tablas.abrir("ximpresora")) {
        auto fh = tablas.actual().fecha_hora("fecha");
        if (!fh.vacia()) {
            m.fecha_ultima_z = ceros(fh.fecha.dia, 2) + "/" + ceros(fh.fecha.mes, 2) + "/" +
                               ceros(fh.fecha.anio, 4) + " " + ceros(fh.hora, 2) + ":" +
                               ceros(fh.minuto, 2) + ":" + ceros(fh.segundo, 2);
        }
        tablas.f_cerrar("ximpresora");
    }
    return m;
}

}  // namespace tarvesk
