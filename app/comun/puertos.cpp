#include "comun/puertos.h"

#include <charconv>
#include <cstdlib>

#include "comun/ajustes.h"
#include "comun/texto.h"

namespace tarvesk {

int numero_de_puerto(std::string_view puerto) {
    std::string p = mayusculas(recorta(puerto));
    if (p.size() < 4 || p.size() > 5 || p.compare(0, 3, "COM") != 0 || p[3] == '0') return 0;
    int n = 0;
    auto r = std::from_chars(p.data() + 3, p.data() + p.size(), n);
    return r.ec == std::errc{} && r.ptr == p.data() + p.size() && n >= 1 && n <= ultimo_puerto ? n
                                                                                               : 0;
}

std::vector<std::string> nombres_de_puertos() {
    std::vector<std::string> r;
    for (int n = 1; n <= ultimo_puerto; ++n) r.push_back("COM" + std::to_string(n));
    return r;
}

std::string clave_de_puerto(int n) {
    return "com" + std::to_string(n);
}

std::optional<std::string> dispositivo_de(const Estado& e, std::string_view puerto) {
    int n = numero_de_puerto(puerto);
    if (!n) return std::nullopt;
    std::string d = recorta(ajuste(lee_ajustes(ajustes_instalacion(e)), clave_de_puerto(n)));
    if (d.empty()) return std::nullopt;
    return d;
}

std::string prepara_puerto(const Estado& e, std::string_view puerto) {
    int n = numero_de_puerto(puerto);
    if (!n) return "";
    if (auto d = dispositivo_de(e, puerto))
        setenv(("DN_COM" + std::to_string(n)).c_str(), d->c_str(), 1);
    return std::to_string(n);
}

}  // namespace tarvesk
