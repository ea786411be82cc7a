#include "monitor/respuesta.h"

#include "comun/texto.h"
#include "monitor/permisos.h"
#include "monitor/reclamo.h"
#include "printing/muestra_filas.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

std::string reparos(const std::vector<Reparo>& v) {
    std::string r = "[";
    for (std::size_t i = 0; i < v.size(); ++i)
        r += std::string(i ? "," : "") + "{\"linea\":" + std::to_string(v[i].linea) +
             ",\"texto\":" + cadena_json(v[i].texto) + ",\"motivo\":" + cadena_json(v[i].motivo) +
             "}";
    return r + "]";
}

std::string o_nulo(const std::string& s) {
    return s.empty() ? "null" : cadena_json(s);
}

}  // namespace

std::string tipo_documento(const std::string& texto) {
    std::string t = mayusculas(texto);
    if (t.find("<FACTURA>") != std::string::npos) return "factura";
    if (t.find("<DEVOLUCION>") != std::string::npos) return "devolucion";
    if (t.find("<REPORTE-Z>") != std::string::npos) return "reporte_z";
    if (t.find("<REPORTE-X>") != std::string::npos) return "reporte_x";
    if (t.find("<ZETA / ") != std::string::npos) return "reimpresion_z";
    return "otro";
}

fs::path ruta_respuesta(const fs::path& documento) {
    return documento.parent_path() / carpeta_respuestas / (documento.filename().string() + ".json");
}

std::string json_respuesta(const RespuestaDoc& r) {
    return "{\"documento\":" + cadena_json(r.documento) +
           ",\"estado\":" + cadena_json(nombre_estado(r.estado)) +
           ",\"tipo\":" + cadena_json(r.tipo) + ",\"numero\":" + o_nulo(r.numero) +
           ",\"registro\":" + o_nulo(r.registro) + ",\"fecha\":" + cadena_json(r.fecha) +
           ",\"mensaje\":" + cadena_json(r.mensaje) + ",\"impresora\":" + o_nulo(r.impresora) +
           ",\"anulado\":" + (r.anulado ? "true" : "false") +
           ",\"rechazos\":" + reparos(r.rechazos) + ",\"avisos\":" + reparos(r.avisos) + "}\n";
}

bool escribe_respuesta(const fs::path& documento, const RespuestaDoc& r, std::string& error) {
    return escribe_respuesta(documento, json_respuesta(r), error);
}

bool escribe_respuesta(const fs::path& documento, const std::string& json, std::string& error) {
    // A document removed by hand left its owner and mode on its journal.
    auto permisos = permisos_de(documento);
    if (!permisos) permisos = permisos_de(reclamo_de(documento));
    fs::path destino = ruta_respuesta(documento);
    return crea_carpeta(destino.parent_path(), permisos, error) &&
           escribe_atomico(destino, json, permisos, error);
}

bool quita_respuesta(const fs::path& documento, std::string& error) {
    fs::path ruta = ruta_respuesta(documento);
    std::error_code ec;
    if (!fs::remove(ruta, ec)) {
        if (!ec) return true;  // there was none
        error = "No se pudo quitar la respuesta anterior " + ruta.string() + ": " + ec.message();
        return false;
    }
    sincroniza_carpeta(ruta.parent_path());
    return true;
}

RespuestaDoc respuesta_de(const fs::path& documento, const std::string& texto, const Resultado& r,
                          const std::string& fecha) {
    RespuestaDoc d;
    d.documento = documento.filename().string();
    d.estado = r.estado.value_or(EstadoDoc::interrumpido);
    d.tipo = tipo_documento(texto);
    d.numero = r.numero;
    d.registro = r.registro;
    d.fecha = fecha;
    d.mensaje = r.mensaje;
    d.anulado = r.cancelado;
    d.rechazos = r.rechazos;
    d.avisos = r.avisos;
    for (auto i = r.respuestas.rbegin(); i != r.respuestas.rend(); ++i)
        if (i->respuesta.veredicto != Veredicto::aceptada && i->fila != 0) {
            d.impresora = i->respuesta.texto;
            break;
        }
    return d;
}

}  // namespace tarvesk
