#include "printing/importa.h"

#include "printing/documento.h"

namespace tarvesk {

bool llena_fiscal(Tablas& t, const std::vector<std::string>& lineas) {
    if (!t.abrir("fiscal")) return false;
    auto& fiscal = t.actual();
    bool ok = true;
    fiscal.recorre([&](dbf::Tabla& f) { return ok = f.borra(); });
    for (const auto& l : lineas) ok = ok && fiscal.agrega({{"linea", l}});
    return ok;
}

bool importa_fiscal(Tablas& t, const std::filesystem::path& archivo, std::string& error) {
    auto texto = lee_archivo(archivo);
    if (!texto) {
        error = "Error de lectura del Archivo Fiscal: " + archivo.string();
        return false;
    }
    if (!llena_fiscal(t, lineas_de(*texto))) {
        dbf::Tabla* f = t.tabla("fiscal");
        error = f ? f->error() : "Error abriendo el archivo: fiscal";
        return false;
    }
    return true;
}

}  // namespace tarvesk
