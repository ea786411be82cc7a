#include "printing/resultado.h"

#include "printing/clase_fila.h"

namespace tarvesk {

namespace {

constexpr struct {
    EstadoDoc estado;
    const char* nombre;
} nombres[] = {
    {EstadoDoc::impreso, "impreso"},
    {EstadoDoc::impreso_con_avisos, "impreso_con_avisos"},
    {EstadoDoc::rechazado, "rechazado"},
    {EstadoDoc::incompleto, "incompleto"},
    {EstadoDoc::interrumpido, "interrumpido"},
    {EstadoDoc::apartado, "apartado"},
};

bool empieza(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

// The Factory's command texts, by their first characters.
ClaseFila clase_factory(std::string_view c) {
    if (c.size() > 2 && c[0] == 'i' && c[2] == '*') return ClaseFila::apertura;  // iR* iS* iF* ...
    if (c.size() > 1 && c[0] == 'i') return ClaseFila::comentario;               // i00, i01 ...
    if (c.size() > 1 && c[0] == 'I') return ClaseFila::reporte;                  // I0Z, I0X, I2, I3
    if (c == "3" || c == "101" || c == "199" || empieza(c, "220") || empieza(c, "201"))
        return ClaseFila::fiscal;
    if (!c.empty() && (std::string_view(" !\"#$").find(c[0]) != std::string_view::npos ||
                       (c.size() > 1 && c[0] == 'd' && c[1] >= '0' && c[1] <= '4')))
        return ClaseFila::fiscal;  // an item of an invoice or of a credit note
    return ClaseFila::otro;
}

}  // namespace

const char* nombre_estado(EstadoDoc e) {
    for (const auto& n : nombres)
        if (n.estado == e) return n.nombre;
    return "?";
}

std::optional<EstadoDoc> estado_de_nombre(std::string_view nombre) {
    for (const auto& n : nombres)
        if (nombre == n.nombre) return n.estado;
    return std::nullopt;
}

ClaseFila clase_de(const Fila& f) {
    if (f.paso != Paso::llamada) return ClaseFila::otro;
    const std::string& op = f.operacion;
    const std::string_view arg0 = f.argumentos.empty() ? "" : std::string_view(f.argumentos[0]);
    if (op == "SendCmd") return clase_factory(arg0);
    if (op == "UploadReportDin") return ClaseFila::reporte;
    if (op == "PFabrefiscal" || op == "PFDevolucion") return ClaseFila::apertura;
    if (op == "PFTfiscal" || op == "PFBarra") return ClaseFila::comentario;
    if (op == "PFcomando") return empieza(arg0, "E|U|") ? ClaseFila::fiscal : ClaseFila::reporte;
    static const char* const fiscales[] = {"PFrenglon",   "PFdescuentomonto", "PFdescuentoporc",
                                           "PFpagoMonto", "PFpagoImpuesto",   "PFtotal",
                                           "PFparcial",   "PFsubtotal"};
    for (const char* n : fiscales)
        if (op == n) return ClaseFila::fiscal;
    static const char* const reportes[] = {"PFrepz", "PFrepx", "PFRepMemoriaNumero", "PFrepMemNF"};
    for (const char* n : reportes)
        if (op == n) return ClaseFila::reporte;
    return ClaseFila::otro;
}

}  // namespace tarvesk
