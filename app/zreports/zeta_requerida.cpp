#include "zeta_requerida.h"

#include <algorithm>
#include <chrono>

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
        t.actual().recorre([&](dbf::Tabla& r) {
            facturas = r.fecha_hora("fecha") > ultima &&
                       reconoce(normaliza(r.texto("linea"))) == Clase::factura;
            return !facturas;
        });
        t.f_cerrar("rreporte");
    }
    return zeta_requerida(ultima, dbf::fecha_hora_local(reloj.ahora()), e.c_horaz, facturas);
}

}  // namespace tarvesk
