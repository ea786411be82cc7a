#include "xls.h"

#include <chrono>
#include <unordered_map>

#include "bytes.h"
#include "compuesto.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/sobrescribe.h"

namespace tarvesk {

void HojaXls::nueva_fila() {
    filas_.emplace_back();
    columna_ = 0;
}

void HojaXls::texto(std::string cp1252) {
    filas_.back().push_back({Celda::Tipo::texto, columna_++, 0, std::move(cp1252)});
}

void HojaXls::numero(double v) {
    filas_.back().push_back({Celda::Tipo::numero, columna_++, v, {}});
}

void HojaXls::fecha(int anio, int mes, int dia) {
    using namespace std::chrono;
    // Spreadsheet day serials count from 30 December 1899.
    auto dias = sys_days(year(anio) / month(mes) / day(dia)) - sys_days(1899y / December / 30);
    filas_.back().push_back(
        {Celda::Tipo::fecha, columna_++, static_cast<double>(dias.count()), {}});
}

void HojaXls::salta() {
    ++columna_;
}

namespace {

constexpr size_t kMaxRegistro = 8224;
constexpr uint16_t kXfTexto = 15, kXfMonto = 16, kXfFecha = 17;
constexpr uint16_t kFormatoFecha = 164;

void registro(std::string& s, uint16_t id, const std::string& cuerpo) {
    pon16(s, id);
    pon16(s, static_cast<uint16_t>(cuerpo.size()));
    s += cuerpo;
}

std::u16string utf16(const std::string& cp1252) {
    std::string u = utf8_de_1252(cp1252);
    std::u16string r;
    for (size_t i = 0; i < u.size();) {
        unsigned char c = u[i];
        if (c < 0x80) {
            r += c;
            i += 1;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < u.size()) {
            r += static_cast<char16_t>(((c & 0x1F) << 6) | (u[i + 1] & 0x3F));
            i += 2;
        } else if (i + 2 < u.size()) {
            r += static_cast<char16_t>(((c & 0x0F) << 12) | ((u[i + 1] & 0x3F) << 6) |
                                       (u[i + 2] & 0x3F));
            i += 3;
        } else {
            break;
        }
    }
    return r;
}

std::string bof(uint16_t tipo) {
    std::string b;
    pon16(b, 0x0600);  // BIFF8
    pon16(b, tipo);
    pon16(b, 0x0DBB);
    pon16(b, 0x07CC);
    pon32(b, 0);
    pon32(b, 0x00000006);
    return b;
}

std::string fuente() {
    std::string f;
    pon16(f, 200);     // 10 points, in twentieths
    pon16(f, 0);       // no italic, strike-out ...
    pon16(f, 0x7FFF);  // automatic colour
    pon16(f, 400);     // normal weight
    pon16(f, 0);
    pon8(f, 0);
    pon8(f, 0);
    pon8(f, 0);
    pon8(f, 0);
    pon8(f, 5);
    pon8(f, 0);  // compressed name
    f += "Arial";
    return f;
}

std::string xf(uint16_t formato, bool estilo, uint8_t atributos) {
    std::string x;
    pon16(x, 0);  // font 0
    pon16(x, formato);
    pon16(x, estilo ? 0xFFF5 : 0x0001);  // locked; style XFs have no parent
    pon8(x, 0x20);                       // bottom-aligned
    pon8(x, 0);
    pon8(x, 0);
    pon8(x, atributos);
    pon32(x, 0);
    pon32(x, 0);
    pon16(x, 0x20C0);  // automatic pattern colours
    return x;
}

// The shared strings in SST and CONTINUE records, with the EXTSST index of
// where every bucket's first string lies. `inicio` is the stream position of
// the SST record.
struct TablaCadenas {
    std::vector<std::u16string> cadenas;
    std::unordered_map<std::string, uint32_t> indice;
    uint32_t usos = 0;

    uint32_t agrega(const std::string& cp1252) {
        ++usos;
        auto [it, nueva] = indice.try_emplace(cp1252, static_cast<uint32_t>(cadenas.size()));
        if (nueva) cadenas.push_back(utf16(cp1252));
        return it->second;
    }

    void escribe(std::string& s) const {
        uint16_t por_cubo = static_cast<uint16_t>(std::max<size_t>(8, cadenas.size() / 128 + 1));
        std::string ext;
        pon16(ext, por_cubo);

        std::vector<std::string> partes(1);
        pon32(partes[0], usos);
        pon32(partes[0], static_cast<uint32_t>(cadenas.size()));
        size_t inicio_parte = s.size();  // stream position of the current record
        auto nueva_parte = [&] {
            inicio_parte += 4 + partes.back().size();
            partes.emplace_back();
        };
        for (size_t i = 0; i < cadenas.size(); ++i) {
            const auto& c = cadenas[i];
            if (partes.back().size() + 3 + 2 > kMaxRegistro) nueva_parte();
            if (i % por_cubo == 0) {
                size_t en_registro = 4 + partes.back().size();
                pon32(ext, static_cast<uint32_t>(inicio_parte + en_registro));
                pon16(ext, static_cast<uint16_t>(en_registro));
                pon16(ext, 0);
            }
            pon16(partes.back(), static_cast<uint16_t>(c.size()));
            pon8(partes.back(), 0x01);  // 16-bit characters
            for (size_t k = 0; k < c.size(); ++k) {
                if (partes.back().size() + 2 > kMaxRegistro) {
                    nueva_parte();
                    pon8(partes.back(), 0x01);  // a split string goes on in 16-bit characters
                }
                pon16(partes.back(), c[k]);
            }
        }
        registro(s, 0x00FC, partes[0]);
        for (size_t i = 1; i < partes.size(); ++i) registro(s, 0x003C, partes[i]);
        registro(s, 0x00FF, ext);
    }
};

void globales(std::string& s, const std::u16string& hoja, size_t& pos_hoja) {
    registro(s, 0x0809, bof(0x0005));
    std::string cp;
    pon16(cp, 1200);  // strings are Unicode
    registro(s, 0x0042, cp);
    std::string w1;
    for (uint16_t v : {0, 0, 0x3000, 0x2000, 0x0038, 0, 0, 1, 0x0258}) pon16(w1, v);
    registro(s, 0x003D, w1);
    std::string dm;
    pon16(dm, 0);  // day serials count from 1900
    registro(s, 0x0022, dm);
    for (int i = 0; i < 5; ++i) registro(s, 0x0031, fuente());
    std::string fmt;
    pon16(fmt, kFormatoFecha);
    pon16(fmt, 10);
    pon8(fmt, 0);
    fmt += "dd/mm/yyyy";
    registro(s, 0x041E, fmt);
    registro(s, 0x00E0, xf(0, true, 0));
    for (int i = 1; i < 15; ++i) registro(s, 0x00E0, xf(0, true, 0xF4));
    registro(s, 0x00E0, xf(0, false, 0));
    registro(s, 0x00E0, xf(2, false, 0x04));  // 0.00
    registro(s, 0x00E0, xf(kFormatoFecha, false, 0x04));
    std::string st;
    pon16(st, 0x8000);  // built-in style "Normal" on XF 0
    pon8(st, 0);
    pon8(st, 0xFF);
    registro(s, 0x0293, st);
    std::string bs;
    pon32(bs, 0);  // the sheet's BOF, known once the globals are written
    pon8(bs, 0);
    pon8(bs, 0);
    pon8(bs, static_cast<uint8_t>(hoja.size()));
    pon8(bs, 0x01);
    for (char16_t c : hoja) pon16(bs, c);
    pos_hoja = s.size() + 4;
    registro(s, 0x0085, bs);
}

std::string celda(uint16_t fila, uint16_t col, uint16_t xf_) {
    std::string c;
    pon16(c, fila);
    pon16(c, col);
    pon16(c, xf_);
    return c;
}

void hoja_de_calculo(std::string& s, const HojaXls& hoja, TablaCadenas& cadenas,
                     const std::vector<std::vector<uint32_t>>& indices) {
    registro(s, 0x0809, bof(0x0010));
    std::string wb;
    pon16(wb, 0x04C1);
    registro(s, 0x0081, wb);
    uint16_t columnas = 0;
    for (const auto& f : hoja.filas())
        if (!f.empty()) columnas = std::max<uint16_t>(columnas, f.back().columna + 1);
    if (columnas) {
        std::string ci;
        for (uint16_t v : {uint16_t{0}, static_cast<uint16_t>(columnas - 1), uint16_t{14 * 256},
                           kXfTexto, uint16_t{0}, uint16_t{0}})
            pon16(ci, v);
        registro(s, 0x007D, ci);
    }
    std::string dim;
    pon32(dim, 0);
    pon32(dim, static_cast<uint32_t>(hoja.filas().size()));
    pon16(dim, 0);
    pon16(dim, columnas);
    pon16(dim, 0);
    registro(s, 0x0200, dim);
    for (size_t r = 0; r < hoja.filas().size(); ++r) {
        const auto& fila = hoja.filas()[r];
        for (size_t k = 0; k < fila.size(); ++k) {
            const auto& c = fila[k];
            auto fr = static_cast<uint16_t>(r);
            if (c.tipo == HojaXls::Celda::Tipo::texto) {
                std::string b = celda(fr, c.columna, kXfTexto);
                pon32(b, indices[r][k]);
                registro(s, 0x00FD, b);
            } else {
                std::string b = celda(fr, c.columna,
                                      c.tipo == HojaXls::Celda::Tipo::numero ? kXfMonto : kXfFecha);
                pon_doble(b, c.numero);
                registro(s, 0x0203, b);
            }
        }
    }
    std::string w2;
    for (uint16_t v : {0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0}) pon16(w2, v);
    registro(s, 0x023E, w2);
    registro(s, 0x000A, {});
    (void)cadenas;
}

std::u16string nombre_valido(const std::string& nombre) {
    std::u16string n = utf16(nombre);
    for (auto& c : n)
        if (c == u'[' || c == u']' || c == u':' || c == u'*' || c == u'?' || c == u'/' ||
            c == u'\\')
            c = u'_';
    if (n.size() > 31) n.resize(31);
    if (n.empty()) n = u"Hoja1";
    return n;
}

}  // namespace

std::optional<std::string> libro_xls(const HojaXls& hoja, const std::string& nombre_hoja) {
    if (hoja.filas().size() > 65536) return std::nullopt;
    TablaCadenas cadenas;
    std::vector<std::vector<uint32_t>> indices(hoja.filas().size());
    for (size_t r = 0; r < hoja.filas().size(); ++r) {
        for (const auto& c : hoja.filas()[r]) {
            if (c.columna > 255) return std::nullopt;
            indices[r].push_back(c.tipo == HojaXls::Celda::Tipo::texto ? cadenas.agrega(c.texto)
                                                                       : 0);
        }
    }
    std::string s;
    size_t pos_hoja = 0;
    globales(s, nombre_valido(nombre_hoja), pos_hoja);
    cadenas.escribe(s);
    registro(s, 0x000A, {});
    fija32(s, pos_hoja, static_cast<uint32_t>(s.size()));
    hoja_de_calculo(s, hoja, cadenas, indices);
    return documento_compuesto(u"Workbook", s);
}

bool escribe_xls(const std::filesystem::path& archivo, const HojaXls& hoja,
                 const std::string& nombre_hoja, std::string& error) {
    auto libro = libro_xls(hoja, nombre_hoja);
    if (!libro) {
        error = "La hoja de cálculo excede el tamaño que admite el formato XLS."_1252;
        return false;
    }
    if (int causa = 0; !sobrescribe(archivo, *libro, causa)) {
        error = "No se pudo escribir el archivo: " + archivo.string();
        return false;
    }
    return true;
}

}  // namespace tarvesk
