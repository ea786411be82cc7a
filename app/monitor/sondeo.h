#pragma once
// The printer asked now and then while the queue is idle, so the main
// window (and the monitor's log) does not keep "EN LINEA" for a printer
// switched off between documents. Only the family's on-line check goes out,
// only after a tick that took no document, never while any process holds a
// claim in the watched folder (another station printing, or tarvesk-cli
// imprimir), and no more often than `sondeo_segundos` of tarvesk.ini
// (15 by default; 0 never).
#include <chrono>
#include <optional>

#include "comun/estado.h"
#include "comun/reloj.h"
#include "monitor/espera_factura.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

inline constexpr std::chrono::seconds sondeo_por_omision{15};

class Sondeo {
  public:
    Sondeo(const Estado& e, SesionImpresora& s, Reloj& r);

    // The printer was just heard from (the start-up check).
    void oida() { oida_ = r_.ahora(); }
    // After each tick, with what it did: the printer's answer when it was
    // asked, nullopt when not. A tick that reached the printer counts as
    // having heard from it.
    std::optional<bool> tras_tic(Tic t);

    std::chrono::seconds cada() const { return cada_; }

  private:
    bool libre() const;  // no live claim in the watched folder

    const Estado& e_;
    SesionImpresora& s_;
    Reloj& r_;
    std::chrono::seconds cada_;
    Reloj::Instante oida_;
};

// The interval of an installation's settings.
std::chrono::seconds intervalo_sondeo(const Estado& e);

}  // namespace tarvesk
