// The Factory: every action is a command text sent with SendCmd; reports are
// read back into the run's text buffer with UploadReportDin.
#include <algorithm>
#include <cmath>
#include <string>

#include "comun/texto.h"
#include "data/tablas.h"
#include "printing/piezas.h"

namespace tarvesk {

using namespace piezas;

namespace {

std::size_t ancho(double v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

std::string prefijo(Impuesto i, bool factura) {
    switch (i) {
        case Impuesto::exento:
            return factura ? " " : "d0";
        case Impuesto::ordinario:
            return factura ? "!" : "d1";
        case Impuesto::reducido:
            return factura ? "\"" : "d2";
        case Impuesto::lujo:
            return factura ? "#" : "d3";
        case Impuesto::percibido:
            return factura ? "$" : "d4";
    }
    return factura ? "!" : "d1";
}

// 12.50 -> 1250 (hundredths); 2000 -> 200000.
std::string centesimas(std::string_view valor_campo) {
    std::string m(valor_campo);
    if (m.find('.') != std::string::npos)
        m.erase(std::remove(m.begin(), m.end(), '.'), m.end());
    else
        m += "00";
    return m;
}

std::string monto(const std::string& m, double lm) {
    return der(std::string(14, '0') + centesimas(m), ancho(lm));
}

// Thousandths: 2 -> 2000, 0.5 -> 500.
std::string milesimas(std::string_view valor_campo) {
    return std::to_string(std::llround(std::fabs(valor(valor_campo)) * 1000));
}

std::string cantidad_tf(const std::string& l, double lc) {
    return der(std::string(14, '0') + milesimas(campo("<CANTIDAD ", l)), ancho(lc));
}

// What the fields take of a well-formed value, before they are cut to width.
std::size_t largo_monto(std::string_view v) {
    return cifras(centesimas(v));
}
std::size_t largo_cantidad_tf(std::string_view v) {
    return cifras(milesimas(v));
}

std::string doce(const std::string& texto) {
    return der(ceros(std::llround(valor(texto)), 12), 12);
}

void envia(Lote& lote, std::string comando, std::string imprime, std::string recibe) {
    lote.filas.push_back(
        llamada("SendCmd", {std::move(comando)}, std::move(imprime), std::move(recibe)));
}

void texto_info(Corrida& c, Lote& lote, const std::string& texto, const std::string& recibe) {
    envia(lote, "i" + c.n_info + texto, texto, recibe);
    c.n_info = proximo(c.n_info);
}

void cabecera(const std::string& l, Lote& lote, const char* titulo) {
    std::string rif = campo("<RIF ", l), razon = campo("<RAZON ", l);
    envia(lote, "iR*" + rif, std::string(titulo) + cr + "RIF: " + rif, rif);
    envia(lote, "iS*" + razon, std::string("NOMBRE: ") + cr + razon, razon);
}

void devolucion(const std::string& l, Lote& lote) {
    cabecera(l, lote, "DEVOLUCION");
    std::string comprobante = campo("<COMPROBANTE ", l), fecha = campo("<FECHA ", l);
    std::string maquina = campo("<MAQUINA ", l);
    envia(lote, "iF*" + comprobante, std::string("COMPOBANTE: ") + cr + comprobante, comprobante);
    envia(lote, "iD*" + fecha, std::string("FECHA: ") + cr + fecha, fecha);
    envia(lote, "iI*" + maquina, std::string("MAQUINA FISCAL: ") + cr + maquina, maquina);
}

void renglon(const std::string& l, const Corrida& c, const Estado& e, Lote& lote) {
    std::string desc = campo("<DESCRIPCION ", l), m = campo("<MONTO ", l);
    envia(lote,
          prefijo(impuesto_de(l), c.swfactura) + monto(m, e.c_tf_lm) + cantidad_tf(l, e.c_tf_lc) +
              desc,
          desc + "-" + campo("<CANTIDAD ", l) + "-" + m, l);
}

void cierre(const std::string& l, Corrida& c, const Estado& e, Lote& lote) {
    for (const auto& pie : pies(e)) texto_info(c, lote, pie, pie);
    envia(lote, "3", "Sub-Total", l);
    if (cierre_de(l, reglas_factory.divisas_gana) == Cierre::fin) {
        envia(lote, "101", "Totalizando...", l);
        return;
    }
    envia(lote, "220" + doce(campo("<DIVISAS ", l)), "Divisas...", l);
    envia(lote, "201" + doce(campo(etiqueta_bolivares, l)), "Bolivares...", l);
    envia(lote, "199", "Totalizando...", l);
}

void memoria(const std::string& l, Lote& lote) {
    std::string archivo = archivo_salida(l, lote);
    if (archivo.empty()) return;
    std::string desde = campo("<DESDE ", l);
    lote.filas.push_back(preparar("Generando Nueva Cadena...", l));
    Fila lectura = llamada("UploadReportDin", {"U3A" + desde + campo("<HASTA ", l)},
                           "Obteniendo Memoria Z " + desde, l);
    lectura.linea = "UploadReportDin(\"" + lectura.argumentos[0] + "\", buffer)";
    lote.filas.push_back(std::move(lectura));
    lote.filas.push_back(guardar_buffer(archivo, "Grabando Memoria Z", l));
}

}  // namespace

// Every amount and quantity fits its configured width, and the payments
// their twelve digits: the fields keep only their rightmost digits. The
// credit note's time is not sent.
const ReglasFamilia reglas_factory = {
    .divisas_gana = false,
    .campos = {
        {Clase::renglon, "<CANTIDAD ", Forma::cantidad, &Anchos::cantidad, &largo_cantidad_tf},
        {Clase::renglon, "<MONTO ", Forma::precio, &Anchos::monto, &largo_monto},
        {Clase::devolucion, "<FECHA ", Forma::fecha},
        {Clase::cierre, "<DIVISAS ", Forma::digitos, &Anchos::divisas, &cifras},
        {Clase::cierre, etiqueta_bolivares.data(), Forma::digitos_o_nada, &Anchos::divisas,
         &cifras},
    }};

void factory(const std::string& l, Corrida& c, const Estado& e, Lote& lote) {
    switch (reconoce(l)) {
        case Clase::factura:
            c.swfactura = true;
            cabecera(l, lote, "FACTURA");
            break;
        case Clase::devolucion:
            c.swdevolucion = true;
            devolucion(l, lote);
            break;
        case Clase::renglon:
            renglon(l, c, e, lote);
            break;
        case Clase::informacion:
            texto_info(c, lote, campo("<INFORMACION ", l), l);
            break;
        case Clase::cierre:
            if (c.swfactura || c.swdevolucion) cierre(l, c, e, lote);
            break;
        case Clase::reporte_z:
            c.swrepoz = true;
            envia(lote, "I0Z", "Imprimiendo Reporte Z", l);
            break;
        case Clase::reporte_x:
            envia(lote, "I0X", "Imprimiendo Reporte X", l);
            break;
        case Clase::reimpresion_z:
            envia(lote,
                  std::string("I") + (reimpresion_por_numero(l) ? "3" : "2") + campo("<TIPO ", l) +
                      campo("<DESDE ", l) + campo("<HASTA ", l),
                  "Imprimiendo Z anterior", l);
            break;
        case Clase::memoria_z:
            memoria(l, lote);
            break;
        case Clase::nada:
            break;
    }
}

}  // namespace tarvesk
