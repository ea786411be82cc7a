// Dornix: our own driver library, called like PNP's with a few differences on
// paper: fixed date layout, the IGTF payment line, no Z memory download.
#include <algorithm>
#include <cctype>

#include "printing/piezas.h"

namespace tarvesk {

using namespace piezas;

namespace {

// DD/MM/AAAA -> YYMMDD.
std::string fecha(const std::string& f) {
    return der(f, 2) + medio(f, 4, 2) + izq(f, 2);
}

std::string hora(std::string h) {
    h.erase(std::remove(h.begin(), h.end(), ':'), h.end());
    return h;
}

// The driver takes a price only with two decimals and refuses a whole one,
// which would drop the item from the invoice; a whole price gets its cents.
void precio_con_centimos(Lote& lote) {
    Fila& f = lote.filas.back();
    std::string& precio = f.argumentos.at(2);
    if (precio.empty() ||
        !std::all_of(precio.begin(), precio.end(), [](unsigned char c) { return std::isdigit(c); }))
        return;
    auto argumentos = f.argumentos;
    argumentos[2] += ".00";
    f = llamada(f.operacion, std::move(argumentos), f.imprime, f.recibe);
}

void cierre(const std::string& l, const Estado& e, Lote& lote) {
    if (cierre_de(l, reglas_dornix.divisas_gana) == Cierre::divisas) {
        std::string divisas = campo("<DIVISAS ", l);
        lote.filas.push_back(llamada("PFpagoImpuesto", {divisas}, divisas, l));
    } else {
        pies_pf(e, lote);
    }
    lote.filas.push_back(llamada("PFtotal", {}, "Totalizando...", l));
}

}  // namespace

// The driver refuses a price without its two decimals (a whole one gets its
// cents above), a zero price or quantity, the 29th of February, and a
// payment beyond its 32-bit integer.
const ReglasFamilia reglas_dornix = {
    .divisas_gana = true,
    .campos = {
        {Clase::renglon, "<CANTIDAD ", Forma::cantidad, &Anchos::cantidad, &largo_cantidad},
        {Clase::renglon, "<MONTO ", Forma::precio_positivo},
        {Clase::devolucion, "<FECHA ", Forma::fecha_sin_29_02},
        {Clase::devolucion, "<HORA ", Forma::hora},
        {Clase::cierre, "<DIVISAS ", Forma::digitos, nullptr, nullptr, 2147483647},
    }};

void dornix(const std::string& l, Corrida& c, const Estado& e, Lote& lote) {
    Clase clase = reconoce(l);
    switch (clase) {
        case Clase::devolucion:
            devolucion_pf(l, fecha(campo("<FECHA ", l)), hora(campo("<HORA ", l)), c, lote);
            break;
        case Clase::cierre:
            if (c.swfactura || c.swdevolucion) cierre(l, e, lote);
            break;
        case Clase::memoria_z:
            break;  // the driver offers no Z memory read
        case Clase::renglon:
            comun_pf(clase, l, c, lote);
            precio_con_centimos(lote);
            break;
        default:
            comun_pf(clase, l, c, lote);
    }
}

}  // namespace tarvesk
