#include "comun/ajustes.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "comun/texto.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

std::string minusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool comentario(std::string_view l) {
    return l.empty() || l[0] == '#' || l[0] == ';';
}

// The key of a "clave=valor" line, in lower case; "" when it is none.
std::string clave_de(std::string_view linea) {
    std::string l = recorta(linea);
    auto igual = l.find('=');
    if (comentario(l) || igual == std::string::npos) return {};
    return minusculas(recorta(l.substr(0, igual)));
}

std::vector<std::string> lineas(const fs::path& archivo) {
    std::vector<std::string> v;
    const std::string t = contenido_de(archivo).value_or("");
    for (std::size_t desde = 0; desde < t.size();) {
        std::size_t fin = std::min(t.find('\n', desde), t.size());
        std::string l = t.substr(desde, fin - desde);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        v.push_back(std::move(l));
        desde = fin + 1;
    }
    return v;
}

}  // namespace

Ajustes lee_ajustes(const fs::path& archivo) {
    Ajustes a;
    for (const auto& l : lineas(archivo)) {
        std::string k = clave_de(l);
        if (!k.empty()) a[k] = recorta(l.substr(l.find('=') + 1));
    }
    return a;
}

bool escribe_ajuste(const fs::path& archivo, std::string_view clave, std::string_view valor) {
    std::string k = minusculas(std::string(clave));
    auto v = lineas(archivo);
    bool puesto = false;
    for (auto& l : v)
        if (clave_de(l) == k) {
            l = k + "=" + std::string(valor);
            puesto = true;
        }
    if (!puesto) v.push_back(k + "=" + std::string(valor));
    // Written beside and renamed over, so a failed write never leaves half a file.
    fs::path tmp = archivo;
    tmp += ".nuevo";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        for (const auto& l : v) f << l << "\n";
        if (!f.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, archivo, ec);
    return !ec;
}

std::string ajuste(const Ajustes& a, std::string_view clave, std::string_view omision) {
    auto i = a.find(minusculas(std::string(clave)));
    return i == a.end() ? std::string(omision) : i->second;
}

bool ajuste_si(const Ajustes& a, std::string_view clave) {
    std::string v = minusculas(ajuste(a, clave));
    return v == "1" || v == "s" || v == "si" || v == "true" || v == "yes";
}

void toma_ajustes(const Ajustes& a,
                  std::initializer_list<std::pair<const char*, std::string*>> textos) {
    for (auto [clave, texto] : textos) *texto = ajuste(a, clave, *texto);
}

fs::path ajustes_instalacion(const Estado& e) {
    return fs::path(e.c_carpeta.empty() ? e.zubica : e.c_carpeta) / archivo_ajustes;
}

fs::path ajustes_estacion(const Estado& e) {
    return fs::path(e.zubica) / "estacion.ini";
}

}  // namespace tarvesk
