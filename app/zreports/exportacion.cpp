#include "exportacion.h"

#include <algorithm>
#include <functional>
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

// What hoja_de_valores makes of the values of Z records (valores_en's),
// taken from their members: which member each field shows is found once.
HojaXls hoja_de_registros(const std::vector<RegistroZ>& registros,
                          const std::vector<std::size_t>* cuales,
                          const std::vector<dbf::Campo>& campos) {
    const std::size_t n = cuales ? cuales->size() : registros.size();
    HojaXls h;
    h.reserva(n + 1, (n + 1) * campos.size());
    h.nueva_fila();
    for (const auto& c : campos) h.texto(minusculas(c.nombre));
    // valores_en's names, in its order: the first one equal to a field's
    // name without regard to case is the one shown, as busca finds it.
    enum : int { maquina = 0, zeta, fecha, desde, hasta, montos };
    static constexpr std::string_view nombres[montos] = {"maquina", "zeta", "fecha", "desde",
                                                         "hasta"};
    std::vector<int> donde;
    donde.reserve(campos.size());
    for (const auto& c : campos) {
        int k = -1;
        for (int i = 0; k < 0 && i < montos; ++i)
            if (igual_sin_caso(nombres[i], c.nombre)) k = i;
        for (std::size_t i = 0; k < 0 && i < campos_monto.size(); ++i)
            if (igual_sin_caso(campos_monto[i], c.nombre)) k = montos + static_cast<int>(i);
        donde.push_back(k);
    }
    static constexpr std::string RegistroZ::*textos[montos] = {
        &RegistroZ::maquina, &RegistroZ::zeta, nullptr, &RegistroZ::desde, &RegistroZ::hasta};
    for (std::size_t r = 0; r < n; ++r) {
        const RegistroZ& z = registros[cuales ? (*cuales)[r] : r];
        h.nueva_fila();
        for (int k : donde) {
            if (k >= montos) {
                h.numero(z.montos[static_cast<std::size_t>(k - montos)]);
            } else if (k == fecha) {
                if (z.fecha.vacia())
                    h.salta();
                else
                    h.fecha(z.fecha.anio, z.fecha.mes, z.fecha.dia);
            } else if (std::string_view t = k < 0 ? "" : recorta_der_vista(z.*textos[k]);
                       !t.empty()) {
                h.texto(t);
            } else {
                h.salta();
            }
        }
    }
    return h;
}

}  // namespace

HojaXls hoja_de(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos) {
    return hoja_de_registros(registros, nullptr, campos);
}

bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<dbf::Campo>& campos,
                   const std::filesystem::path& carpeta, const std::string& base,
                   std::string& error) {
    return exporta_valores(lote_de(registros), campos, carpeta, base, error);
}

namespace {

// Both files; the sheet is made by `hoja` from the fields written.
bool exporta(const dbf::Lote& lote, const std::vector<dbf::Campo>& todos,
             const std::filesystem::path& carpeta, const std::string& base, std::string& error,
             const dbf::Tabla::Archivo* hecho,
             const std::function<HojaXls(const std::vector<dbf::Campo>&)>& hoja) {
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
    return escribe_xls(carpeta / (base + ".xls"), hoja(campos), base, error);
}

}  // namespace

bool exporta_valores(const dbf::Lote& lote, const std::vector<dbf::Campo>& campos,
                     const std::filesystem::path& carpeta, const std::string& base,
                     std::string& error, const dbf::Tabla::Archivo* hecho) {
    return exporta(lote, campos, carpeta, base, error, hecho,
                   [&lote](const std::vector<dbf::Campo>& c) { return hoja_de_valores(lote, c); });
}

bool exporta_zetas(const std::vector<RegistroZ>& registros, const std::vector<std::size_t>& cuales,
                   const std::vector<dbf::Campo>& campos, const std::filesystem::path& carpeta,
                   const std::string& base, std::string& error, const dbf::Tabla::Archivo* hecho) {
    const dbf::Lote lote(cuales.size(), [&](std::size_t i, dbf::Valores& v) {
        valores_en(registros[cuales[i]], v);
    });
    return exporta(
        lote, campos, carpeta, base, error, hecho,
        [&](const std::vector<dbf::Campo>& c) { return hoja_de_registros(registros, &cuales, c); });
}

}  // namespace tarvesk
