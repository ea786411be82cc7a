#include "rango.h"

#include <charconv>

#include "comun/texto.h"

namespace tarvesk {

int ultima_z_de(std::string_view caption) {
    std::string t = recorta(caption);
    int n = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    return r.ec == std::errc{} && n > 0 ? n : 0;
}

void sale_desde(RangoZ& r, int ultima_z) {
    if (r.desde > ultima_z) r.desde = ultima_z;
    r.hasta = r.desde + 30;
}

void sale_hasta(RangoZ& r, int ultima_z) {
    if (r.hasta > ultima_z) r.hasta = r.desde;
}

std::optional<std::string> revisa_rango(const RangoZ& r) {
    if (r.hasta < r.desde) return std::string(msg_rango_invertido);
    return std::nullopt;
}

int primer_numero(const RangoZ& r) {
    return r.desde > 1 ? r.desde - 1 : r.desde;
}

std::string nombre_exportacion(std::string_view maquina, const RangoZ& r) {
    std::string n = "Z_" + std::string(maquina) + "_" + ceros(r.desde, 4) + "_" + ceros(r.hasta, 4);
    std::erase_if(n, [](char c) { return c == ' ' || c == '\t'; });
    // The registration comes from the printer: it must not lead the files
    // into another folder or make a name Windows stations cannot open.
    for (char& c : n)
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    return n;
}

std::string archivo_respuesta(int numero) {
    return std::string("z").append(ceros(numero, 4)).append(".txt");
}

}  // namespace tarvesk
