#include "zeta_requerida.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "printing/documento.h"

namespace tarvesk {

int horas_aviso_z(double c_horaz) {
    return std::clamp(static_cast<int>(c_horaz), 24, 48);
}

namespace {

long long segundos_de(const dbf::FechaHora& f) {
    using namespace std::chrono;
    auto dia =
        sys_days(year_month_day(year(f.fecha.anio), month(static_cast<unsigned>(f.fecha.mes)),
                                day(static_cast<unsigned>(f.fecha.dia))));
    return dia.time_since_epoch().count() * 86400LL + f.hora * 3600LL + f.minuto * 60LL + f.segundo;
}

// The log's records from its last one back, deleted ones skipped, until `f`
// returns false. Read window by window: an exclusive table caches forward
// from the record it is sent to, so each window is first entered at its start.
template <class F>
void hacia_atras(dbf::Tabla& t, F&& f) {
    std::uint32_t largo = 1;
    for (const auto& c : t.campos()) largo += static_cast<std::uint32_t>(c.largo);
    const std::uint32_t ventana = std::max<std::uint32_t>(1, (1u << 16) / largo);
    for (std::uint32_t n = t.cuenta(); n > 0;) {
        std::uint32_t inicio = n > ventana ? n - ventana + 1 : 1;
        if (!t.ve(inicio)) return;
        for (; n >= inicio; --n) {
            if (!t.ve(n)) return;
            if (!t.borrado() && !f(t)) return;
        }
    }
}

}  // namespace

long long segundos_entre(const dbf::FechaHora& desde, const dbf::FechaHora& hasta) {
    return segundos_de(hasta) - segundos_de(desde);
}

bool zeta_requerida(const dbf::FechaHora& ultima_z, const dbf::FechaHora& ahora, double c_horaz,
                    bool facturas_desde) {
    if (ultima_z.vacia() || !facturas_desde) return false;
    return segundos_entre(ultima_z, ahora) >= horas_aviso_z(c_horaz) * 3600LL;
}

bool zeta_requerida(Estado& e, Tablas& t, Reloj& reloj) {
    dbf::FechaHora ultima;
    if (t.abrir("ximpresora")) {
        if (t.actual().primero()) ultima = t.actual().fecha_hora("fecha");
        t.f_cerrar("ximpresora");
    }
    if (ultima.vacia()) return false;
    bool facturas = false;
    if (t.abrir("rreporte")) {
        // The log is written in time order: what was printed since the last
        // Z is at its end, and the reading stops at the first older record.
        hacia_atras(t.actual(), [&](dbf::Tabla& r) {
            if (r.fecha_hora("fecha") <= ultima) return false;
            facturas = reconoce(normaliza(r.texto("linea"))) == Clase::factura;
            return !facturas;
        });
        t.f_cerrar("rreporte");
    }
    return zeta_requerida(ultima, dbf::fecha_hora_local(reloj.ahora()), e.c_horaz, facturas);
}

}  // namespace tarvesk
