#pragma once
// The print click of the Z reprint form, without its window.
#include <string>

#include "printing/familias.h"
#include "zreports/lineas.h"

namespace tarvesk {

class Avisos;
class Reloj;
class Tablas;

inline constexpr const char* msg_papel =
    "Prepare la impresora con suficiente papel para el reporte solicitado";

// Checks the request (refusals are information notices), asks for paper
// before a detailed report, then leaves the reprint line as the only line of
// `fiscal`. True when the printing form is to run; false leaves `fiscal` as
// it was.
bool pide_reimpresion(const PedidoReimpresion& p, const DescriptorFamilia& familia, Tablas& tablas,
                      Avisos& avisos, Reloj& reloj, const std::string& titulo);

}  // namespace tarvesk
