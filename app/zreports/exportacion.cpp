#include "exportacion.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "comun/texto.h"

namespace tarvesk {

namespace {

std::string minusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Where the value named `nombre` is among `v`; -1 when it is not.
std::ptrdiff_t busca(const dbf::Valores& v, const std::string& nombre) {
    for (std::size_t i = 0; i < v.size(); ++i)
        if (igual_sin_caso(v[i].first, nombre)) return static_cast<std::ptrdiff_t>(i);
    return -1;
}

HojaXls hoja_de_valores(const dbf::Lote& lote, const std::vector<dbf::Campo>& campos) {
    HojaXls h;
    h.reserva(lote.size() + 1, (lote.size() + 1) * campos.size());
    h.nueva_fila();
    for (const auto& c : campos) h.texto(minusculas(c.nombre));
    // Every record names its values alike: where each field's value is, is
    // looked up once and checked, name by name, on each record (against the
    // names kept: the records may all come in one buffer).
    std::vector<std::string> modelo;
    bool hay_modelo = false;
    std::vector<std::ptrdiff_t> donde;
    auto como_modelo = [&](const dbf::Valores& v) {
        if (!hay_modelo || v.size() != modelo.size()) return false;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].first != modelo[i]) return false;
        return true;
    };
    for (std::size_t r = 0; r < lote.size(); ++r) {
        const dbf::Valores& valores = lote[r];
        h.nueva_fila();
        if (!como_modelo(valores)) {
            hay_modelo = true;
            modelo.clear();
            for (const auto& [nombre, v] : valores) modelo.push_back(nombre);
            donde.clear();
            for (const auto& c : campos) donde.push_back(busca(valores, c.nombre));
        }
        for (std::size_t j = 0; j < campos.size(); ++j) {
            const dbf::Valor* v = donde[j] < 0 ? nullptr : &valores[std::size_t(donde[j])].second;
            std::string_view t;
            if (auto* x = v ? std::get_if<std::string>(v) : nullptr;
                x && !(t = recorta_der_vista(*x)).empty())
                h.texto(t);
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

}  // namespace

HojaXls hoja_de(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos) {
    return hoja_de_valores(lote_de(registros), campos);
}

bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos,
                   const std::filesystem::path& carpeta, const std::string& base,
                   std::string& error) {
    return exporta_valores(lote_de(registros), campos, carpeta, base, error);
}

bool exporta_valores(const dbf::Lote& lote, const std::vector<dbf::Campo>& todos,
                     const std::filesystem::path& carpeta, const std::string& base,
                     std::string& error, const dbf::Tabla::Archivo* hecho) {
    std::vector<dbf::Campo> campos;  // the hidden null-flags field is the engine's own
    for (const auto& c : todos)
        if (c.tipo != '0') campos.push_back(c);
    std::error_code ec;
    if (!std::filesystem::is_directory(carpeta, ec)) {  // one look at a folder already there
        ec.clear();
        std::filesystem::create_directories(carpeta, ec);
        if (ec || !std::filesystem::is_directory(carpeta)) {
            error = "No se pudo crear la carpeta de destino: " + carpeta.string();
            return false;
        }
    }
    auto tabla = carpeta / (base + ".dbf");
    std::string motivo;
    if (hecho && hecho->cuenta >= lote.size() && !hecho->bytes.empty()) {
        if (!dbf::Tabla::crea_como(tabla, *hecho, static_cast<std::uint32_t>(lote.size()),
                                   motivo)) {
            error = "No se pudo escribir en la carpeta de destino: " + carpeta.string() + " (" +
                    motivo + ")";
            return false;
        }
    } else if (bool creada = false; !dbf::Tabla::crea_con(tabla, campos, lote, motivo, creada)) {
        error = creada ? "No se pudo escribir el archivo: " + tabla.string() + " (" + motivo + ")"
                       : "No se pudo escribir en la carpeta de destino: " + carpeta.string() +
                             " (" + motivo + ")";
        return false;
    }
    return escribe_xls(carpeta / (base + ".xls"), hoja_de_valores(lote, campos), base, error);
}

}  // namespace tarvesk
