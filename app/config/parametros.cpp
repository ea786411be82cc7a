#include "parametros.h"

#include <algorithm>
#include <filesystem>

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "startup/inicio.h"

namespace tarvesk {

std::optional<std::string> formato_fecha(std::string_view entrada) {
    std::string f = mayusculas(recorta(entrada));
    if (std::find(formatos_fecha.begin(), formatos_fecha.end(), f) == formatos_fecha.end())
        return std::nullopt;
    return f;
}

std::string archivo_fiscal(std::string_view valor, bool cola) {
    std::string v(valor);
    if (!cola) std::erase_if(v, [](char c) { return c == '?' || c == '*'; });
    return v;
}

std::string archivo_fiscal_en(std::string_view carpeta, bool cola) {
    std::string v(carpeta);
    if (!v.empty() && v.back() != '/' && v.back() != '\\') v += '/';
    return v + (cola ? "*.txt" : "factura.txt");
}

namespace {

// A whole number of digits only, blanks around it ignored; nullopt otherwise.
std::optional<long> entero_de(std::string_view valor) {
    std::string t = recorta(valor);
    if (t.empty() || t.size() > 9) return std::nullopt;
    long n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<std::string> revisa_puerta(std::string_view valor) {
    if (recorta(valor).empty()) return std::nullopt;
    auto n = entero_de(valor);
    if (n && *n >= 1 && *n <= 65535) return std::nullopt;
    return "La Puerta de Conexión debe ser un número de 1 a 65535 (o quedar vacía)."_1252;
}

std::optional<std::string> revisa_ancho_factory(std::string_view etiqueta, std::string_view valor) {
    auto n = entero_de(valor);
    if (n && *n >= 1 && *n <= ancho_factory_max) return std::nullopt;
    std::string e = recorta(etiqueta);
    if (!e.empty() && e.back() == ':') e.pop_back();
    return e + " debe ser un número de 1 a 14."_1252;
}

int item_de(std::string_view codigo, int items) {
    std::string c = recorta(codigo);
    if (c.size() == 1 && c[0] >= '1' && c[0] < '1' + items) return c[0] - '0';
    return 1;
}

std::string nombre_de_modelo(std::string_view item) {
    return item.size() > 4 ? std::string(item.substr(4)) : std::string();
}

bool carpeta_con_programa(std::string_view carpeta, std::string_view programa) {
    std::string c = recorta(carpeta);
    if (c.empty()) return false;
    std::replace(c.begin(), c.end(), '\\', '/');
    std::error_code ec;
    return std::filesystem::is_directory(c, ec) && busca_sin_caso(c, programa).has_value();
}

Parametros::Parametros(Estado& estado, Tablas& tablas, Avisos& avisos)
    : e_(estado), t_(tablas), avisos_(avisos) {}

bool Parametros::abre() {
    bool ok = true;
    for (const char* n : {"xsistema", "ximpresora", "zestacion"})
        if (!t_.abrir(n)) ok = false;
    // `salida` exists only once a job has been printed; a fresh installation
    // has none and that is no error.
    std::error_code ec;
    if (std::filesystem::exists(t_.ruta_de("salida"), ec)) t_.abrir("salida");
    return ok;
}

dbf::Tabla* Parametros::registro(const char* tabla) {
    dbf::Tabla* x = t_.tabla(tabla);
    if (!x && t_.abrir(tabla)) x = t_.tabla(tabla);
    if (x) x->primero();
    return x;
}

std::string Parametros::texto(const Enlace& c) {
    dbf::Tabla* x = registro(c.tabla);
    return x ? recorta_der(x->texto(c.campo)) : std::string();
}

double Parametros::numero(const Enlace& c) {
    dbf::Tabla* x = registro(c.tabla);
    return x ? x->numero(c.campo) : 0;
}

bool Parametros::logico(const Enlace& c) {
    dbf::Tabla* x = registro(c.tabla);
    return x && x->logico(c.campo);
}

bool Parametros::guarda(const Enlace& c, const dbf::Valor& valor) {
    dbf::Tabla* x = registro(c.tabla);
    if (!x) return false;
    bool ok = x->fin() ? x->agrega({{c.campo, valor}}) : x->reemplaza(c.campo, valor);
    if (!ok)
        avisos_.aviso(
            e_.c_aviso,
            std::string("No se pudo guardar ") + c.campo + " en " + c.tabla + ": " + x->error(),
            Icono::alto);
    return ok;
}

void Parametros::cierra() {
    if (registro("xsistema")) lee_sistema(e_, t_);
    if (dbf::Tabla* x = registro("ximpresora")) {
        if (recorta(x->texto("modelo")) != recorta(e_.c_modelo)) e_.swsalida = true;
        // The address and port of a network printer and the name chosen in
        // the list stay as they are until the next start.
        std::string ip = e_.c_ip, puerta = e_.c_puerta, nombre = e_.c_nomimpre;
        lee_impresora(e_, t_);
        e_.c_ip = ip;
        e_.c_puerta = puerta;
        if (!nombre.empty()) e_.c_nomimpre = nombre;
    }
    la_estacion(e_, t_);
}

}  // namespace tarvesk
