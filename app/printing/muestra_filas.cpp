#include "printing/muestra_filas.h"

#include "comun/texto.h"

namespace tarvesk {

std::string cadena_json(const std::string& cp1252) {
    static const char hex[] = "0123456789abcdef";
    std::string r = "\"";
    for (char c : utf8_de_1252(cp1252)) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                r += "\\\"";
                break;
            case '\\':
                r += "\\\\";
                break;
            case '\r':
                r += "\\r";
                break;
            case '\n':
                r += "\\n";
                break;
            case '\t':
                r += "\\t";
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    r += "\\u00";
                    r += hex[u >> 4];
                    r += hex[u & 15];
                } else {
                    r += c;
                }
        }
    }
    return r + "\"";
}

namespace {

std::string sin_cr(const std::string& s) {
    std::string r;
    for (char c : s) r += c == '\r' ? std::string(" / ") : std::string(1, c);
    return r;
}

}  // namespace

std::string texto_de(const Fila& f) {
    return utf8_de_1252(f.linea + "\t" + sin_cr(f.imprime) + "\t" + f.recibe);
}

std::string json_de(const Fila& f) {
    std::string r = "{\"paso\":" + cadena_json(nombre_paso(f.paso)) +
                    ",\"operacion\":" + cadena_json(f.operacion) + ",\"argumentos\":[";
    for (std::size_t i = 0; i < f.argumentos.size(); ++i)
        r += (i ? "," : "") + cadena_json(f.argumentos[i]);
    return r + "],\"linea\":" + cadena_json(f.linea) + ",\"imprime\":" + cadena_json(f.imprime) +
           ",\"recibe\":" + cadena_json(f.recibe) + "}";
}

std::string json_de(const Reparo& r, bool rechazo) {
    return std::string("{\"") + (rechazo ? "rechazo" : "aviso") +
           "\":{\"linea\":" + std::to_string(r.linea) + ",\"texto\":" + cadena_json(r.texto) +
           ",\"motivo\":" + cadena_json(r.motivo) + "}}";
}

}  // namespace tarvesk
