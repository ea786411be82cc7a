#include "historial_tabla.h"

#include <filesystem>
#include <iostream>

#include "comun/texto.h"
#include "data/esquemas.h"

namespace tarvesk {

namespace {

constexpr const char* tabla = "calculadora";
// An alias of our own, so the history never closes a table a form has open.
constexpr const char* alias = "his_calculadora";

}  // namespace

bool HistorialTabla::abre() {
    std::filesystem::path ruta = tablas_.ruta_de(tabla);
    std::error_code ec;
    if (!ruta.empty() && !std::filesystem::exists(ruta, ec)) {
        std::filesystem::create_directories(ruta.parent_path(), ec);
        std::string error;
        if (!dbf::Tabla::crea(ruta, campos_de(tabla), error))
            std::cerr << "calculadora: " << error << '\n';
    }
    return tablas_.abrir(tabla, {}, {}, alias);
}

void HistorialTabla::anade(const std::string& calculo) {
    if (!abre()) return;
    auto* t = tablas_.tabla(alias);
    if (!t->agrega({{"calculo", calculo}})) std::cerr << "calculadora: " << t->error() << '\n';
    tablas_.f_cerrar(alias);
}

std::vector<std::string> HistorialTabla::lista() {
    std::vector<std::string> filas;
    if (!abre()) return filas;
    tablas_.tabla(alias)->recorre([&](dbf::Tabla& t) {
        filas.push_back(recorta_der(t.texto("calculo")));
        return true;
    });
    tablas_.f_cerrar(alias);
    return filas;
}

void HistorialTabla::borra_todo() {
    if (!abre()) return;
    if (tablas_.j_bloqueo(alias)) {
        auto* t = tablas_.tabla(alias);
        if (!t->zap()) std::cerr << "calculadora: " << t->error() << '\n';
        t->desbloquea();
    }
    tablas_.f_cerrar(alias);
}

}  // namespace tarvesk
