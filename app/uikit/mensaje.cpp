#include "mensaje.h"

#include <cmath>

#include "comun/texto.h"

namespace tarvesk {

std::string saca_etiqueta(std::string_view etiqueta, std::string_view texto, char fin) {
    size_t p = texto.find(etiqueta);
    if (p == std::string_view::npos) return {};
    std::string_view resto = texto.substr(p + etiqueta.size());
    return std::string(resto.substr(0, resto.find(fin)));
}

MensajeEtiquetado lee_mensaje(std::string_view texto) {
    MensajeEtiquetado m;
    bool con_mensaje = texto.find("<MENSAJE ") != std::string_view::npos;
    m.mensaje = con_mensaje ? saca_etiqueta("<MENSAJE ", texto) : std::string(texto);
    m.amplio = con_mensaje && m.mensaje.size() > 200;

    m.con_titulo = texto.find("<TITULO ") != std::string_view::npos;
    if (m.con_titulo) {
        std::string t = saca_etiqueta("<TITULO ", texto);
        if (!recorta(t).empty()) m.titulo = t;
    }
    m.audio = recorta(saca_etiqueta("<AUDIO ", texto));
    if (auto n = lee_numero(saca_etiqueta("<TAMA_LETRA ", texto)); n && *n > 0 && *n < 200)
        m.tama_letra = static_cast<int>(std::lround(*n));
    return m;
}

}  // namespace tarvesk
