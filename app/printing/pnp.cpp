// PNP: one library operation per fiscal action, every argument a text.
#include "printing/piezas.h"

namespace tarvesk {

using namespace piezas;

namespace {

// FECHA comes as DD/MM/AAAA; the printer wants it in the configured layout.
std::string fecha(const std::string& f, const std::string& formato) {
    std::string dia = izq(f, 2), mes = medio(f, 4, 2);
    if (formato == "DDMMAAAA") return dia + mes + der(f, 4);
    if (formato == "AAAAMMDD") return der(f, 4) + mes + dia;
    if (formato == "AAMMDD") return der(f, 2) + mes + dia;
    return dia + mes + der(f, 2);  // DDMMAA, also for a layout the form never stores
}

std::string hora(const std::string& h, bool dos_puntos) {
    return dos_puntos ? izq(h, 2) + ":" + der(h, 2) : h;
}

void cierre(const std::string& l, const Estado& e, Lote& lote) {
    pies_pf(e, lote);
    if (cierre_de(l, reglas_pnp.divisas_gana) == Cierre::divisas)
        lote.filas.push_back(
            llamada("PFcomando", {"E|U|" + campo("<DIVISAS ", l)}, "Totalizando...", l));
    else
        lote.filas.push_back(llamada("PFtotal", {}, "Totalizando...", l));
}

// A reading is hundreds of these lines: each row's texts are made in place.
void memoria(const std::string& l, Lote& lote) {
    std::string archivo = archivo_salida(l, lote);
    if (archivo.empty()) return;
    const std::string_view desde = saca_vista("<DESDE ", l), hasta = saca_vista("<HASTA ", l);
    std::vector<std::string> argumentos(1);
    argumentos[0].reserve(desde.size() + hasta.size() + 5);
    argumentos[0].append(";|").append(desde).append("|").append(hasta).append("|C");
    constexpr std::string_view obteniendo = "Obteniendo Memoria Z ";
    std::string imprime;
    imprime.reserve(obteniendo.size() + desde.size());
    imprime.append(obteniendo).append(desde);
    lote.filas.push_back(llamada("PFcomando", std::move(argumentos), std::move(imprime), l));
    lote.filas.push_back(guardar_respuesta(std::move(archivo), "Grabando Memoria Z", l));
}

}  // namespace

const ReglasFamilia reglas_pnp = {
    .divisas_gana = false,
    .campos = {
        {Clase::renglon, "<CANTIDAD ", Forma::cantidad, &Anchos::cantidad, &largo_cantidad},
        {Clase::renglon, "<MONTO ", Forma::precio},
        {Clase::devolucion, "<FECHA ", Forma::fecha},
        {Clase::devolucion, "<HORA ", Forma::hora},
        {Clase::cierre, "<DIVISAS ", Forma::digitos, &Anchos::divisas, &cifras},
    }};

void pnp(const std::string& l, Corrida& c, const Estado& e, Lote& lote) {
    Clase clase = reconoce(l);
    switch (clase) {
        case Clase::devolucion:
            devolucion_pf(l, fecha(campo("<FECHA ", l), e.c_ffecha),
                          hora(campo("<HORA ", l), e.c_dpuntos), c, lote);
            break;
        case Clase::cierre:
            if (c.swfactura || c.swdevolucion) cierre(l, e, lote);
            break;
        case Clase::memoria_z:
            memoria(l, lote);
            break;
        default:
            comun_pf(clase, l, c, lote);
    }
}

}  // namespace tarvesk
