#include "exportacion.h"

#include <algorithm>
#include <system_error>

#include "comun/texto.h"

namespace tarvesk {

namespace {

std::string minusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const dbf::Valor* busca(const dbf::Valores& v, const std::string& nombre) {
    for (const auto& [n, valor] : v)
        if (igual_sin_caso(n, nombre)) return &valor;
    return nullptr;
}

}  // namespace

HojaXls hoja_de(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos) {
    HojaXls h;
    h.nueva_fila();
    for (const auto& c : campos) h.texto(minusculas(c.nombre));
    for (const auto& r : registros) {
        h.nueva_fila();
        auto valores = valores_de(r);
        for (const auto& c : campos) {
            const dbf::Valor* v = busca(valores, c.nombre);
            if (auto* t = v ? std::get_if<std::string>(v) : nullptr; t && !recorta_der(*t).empty())
                h.texto(recorta_der(*t));
            else if (auto* n = v ? std::get_if<double>(v) : nullptr)
                h.numero(*n);
            else if (auto* f = v ? std::get_if<dbf::Fecha>(v) : nullptr; f && !f->vacia())
                h.fecha(f->anio, f->mes, f->dia);
            else
                h.salta();
        }
    }
    return h;
}

bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& todos,
                   const std::filesystem::path& carpeta, const std::string& base,
                   std::string& error) {
    std::vector<dbf::Campo> campos;  // the hidden null-flags field is the engine's own
    for (const auto& c : todos)
        if (c.tipo != '0') campos.push_back(c);
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    if (ec || !std::filesystem::is_directory(carpeta)) {
        error = "No se pudo crear la carpeta de destino: " + carpeta.string();
        return false;
    }
    auto tabla = carpeta / (base + ".dbf");
    std::string motivo;
    if (!dbf::Tabla::crea(tabla, campos, motivo)) {
        error = "No se pudo escribir en la carpeta de destino: " + carpeta.string() + " (" +
                motivo + ")";
        return false;
    }
    {
        auto t = dbf::Tabla::abre(tabla, dbf::Apertura::exclusiva, motivo);
        if (!t) {
            error = "No se pudo escribir en la carpeta de destino: " + carpeta.string() + " (" +
                    motivo + ")";
            return false;
        }
        std::vector<dbf::Valores> lote;
        lote.reserve(registros.size());
        for (const auto& r : registros) lote.push_back(valores_de(r));
        if (!t->agrega_lote(lote)) {
            error = "No se pudo escribir el archivo: " + tabla.string() + " (" + t->error() + ")";
            return false;
        }
    }
    return escribe_xls(carpeta / (base + ".xls"), hoja_de(registros, campos), base, error);
}

}  // namespace tarvesk
