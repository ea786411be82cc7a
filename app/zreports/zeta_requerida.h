#pragma once
// When a Z report is required before the next invoice. The printer closes
// its fiscal day only with a Z; a shop that forgets it mixes two days in one
// closing. A Z is required when the last Z printed through the system
// (`ximpresora.fecha`) is at least `c_horaz` hours old (24 to 48) and an
// invoice has been printed since. A fresh installation, with no Z recorded
// yet, is never held back: there is no day to close that we know of.
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/dbf.h"
#include "data/tablas.h"

namespace tarvesk {

// The reminder interval in hours: `c_horaz` kept within 24 to 48.
int horas_aviso_z(double c_horaz);

// Seconds from `desde` to `hasta` (negative when `hasta` comes first).
long long segundos_entre(const dbf::FechaHora& desde, const dbf::FechaHora& hasta);

// The rule on its data.
bool zeta_requerida(const dbf::FechaHora& ultima_z, const dbf::FechaHora& ahora, double c_horaz,
                    bool facturas_desde);

// The rule on the tables: `ximpresora.fecha` and the invoices logged in
// `rreporte` after it. Both tables are left closed.
bool zeta_requerida(Estado& e, Tablas& t, Reloj& reloj);

}  // namespace tarvesk
