#include "xls.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "bytes.h"
#include "compuesto.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/sobrescribe.h"

namespace tarvesk {

void HojaXls::nueva_fila() {
    ++filas_;
    columna_ = 0;
}

void HojaXls::reserva(std::size_t filas, std::size_t celdas) {
    celdas_.reserve(std::max(celdas, filas));
}

HojaXls::Celda& HojaXls::nueva(Celda::Tipo tipo, double numero) {
    if (filas_ == 0) filas_ = 1;  // a cell before any row starts the first
    return celdas_.emplace_back(
        Celda{tipo, columna_++, static_cast<uint32_t>(filas_ - 1), numero, 0, 0});
}

void HojaXls::texto(std::string_view cp1252) {
    Celda& c = nueva(Celda::Tipo::texto, 0);
    c.desde = static_cast<uint32_t>(textos_.size());
    c.largo = static_cast<uint32_t>(cp1252.size());
    textos_.append(cp1252);
}

void HojaXls::numero(double v) {
    nueva(Celda::Tipo::numero, v);
}

void HojaXls::fecha(int anio, int mes, int dia) {
    using namespace std::chrono;
    // Spreadsheet day serials count from 30 December 1899.
    auto dias = sys_days(year(anio) / month(mes) / day(dia)) - sys_days(1899y / December / 30);
    nueva(Celda::Tipo::fecha, static_cast<double>(dias.count()));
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

// Windows-1252 bytes as UTF-16 code units; a byte Windows-1252 leaves
// undefined stands for the code point of its own value.
char16_t unidad(unsigned char c) {
    if (c >= 0x80 && c < 0xA0 && cp1252_alto[c - 0x80]) return cp1252_alto[c - 0x80];
    return c;
}

std::u16string utf16(std::string_view cp1252) {
    std::u16string r(cp1252.size(), u'\0');
    for (size_t i = 0; i < cp1252.size(); ++i) r[i] = unidad(static_cast<unsigned char>(cp1252[i]));
    return r;
}

// Little-endian stores into room already made.
inline char* en16(char* p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
    return p + 2;
}
inline char* en32(char* p, uint32_t v) {
    return en16(en16(p, static_cast<uint16_t>(v & 0xFFFF)), static_cast<uint16_t>(v >> 16));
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
// where every bucket's first string lies. The strings are the sheet's own
// cell texts, which outlive the table.
struct TablaCadenas {
    std::vector<std::string_view> cadenas;  // Windows-1252
    std::unordered_map<std::string_view, uint32_t> indice;
    uint32_t usos = 0;
    size_t caracteres = 0;  // of the distinct strings

    uint32_t agrega(std::string_view cp1252) {
        ++usos;
        auto [it, nueva] = indice.try_emplace(cp1252, static_cast<uint32_t>(cadenas.size()));
        if (nueva) {
            cadenas.push_back(cp1252);
            caracteres += cp1252.size();
        }
        return it->second;
    }

    // Its records' bytes at most, for room made beforehand.
    size_t largo_maximo() const {
        const size_t cuerpo = 8 + 3 * cadenas.size() + 2 * caracteres;
        return cuerpo + 5 * (cuerpo / (kMaxRegistro - 8) + 1) + 4 + 2 +
               8 * (cadenas.size() / 8 + 1);
    }

    // `base`: where the workbook stream starts in `s`.
    void escribe(std::string& s, size_t base) const {
        uint16_t por_cubo = static_cast<uint16_t>(std::max<size_t>(8, cadenas.size() / 128 + 1));
        std::string ext;
        pon16(ext, por_cubo);
        // Each record's header is written when it starts and its length set
        // when the next one starts.
        size_t inicio = s.size();  // stream position of the current record
        auto abre = [&](uint16_t id) {
            inicio = s.size();
            pon16(s, id);
            pon16(s, 0);
        };
        auto cuerpo = [&] { return s.size() - inicio - 4; };
        auto cierra = [&] {
            auto n = static_cast<uint16_t>(cuerpo());
            s[inicio + 2] = static_cast<char>(n & 0xFF);
            s[inicio + 3] = static_cast<char>(n >> 8);
        };
        abre(0x00FC);
        pon32(s, usos);
        pon32(s, static_cast<uint32_t>(cadenas.size()));
        for (size_t i = 0; i < cadenas.size(); ++i) {
            std::string_view c = cadenas[i];
            if (cuerpo() + 3 + 2 > kMaxRegistro) {
                cierra();
                abre(0x003C);
            }
            if (i % por_cubo == 0) {
                pon32(ext, static_cast<uint32_t>(s.size() - base));
                pon16(ext, static_cast<uint16_t>(s.size() - inicio));
                pon16(ext, 0);
            }
            pon16(s, static_cast<uint16_t>(c.size()));
            pon8(s, 0x01);  // 16-bit characters
            for (size_t k = 0; k < c.size();) {
                if (cuerpo() + 2 > kMaxRegistro) {
                    cierra();
                    abre(0x003C);
                    pon8(s, 0x01);  // a split string goes on in 16-bit characters
                }
                size_t caben = std::min(c.size() - k, (kMaxRegistro - cuerpo()) / 2);
                size_t donde = s.size();
                s.resize(donde + 2 * caben);
                char* p = s.data() + donde;
                for (size_t j = 0; j < caben; ++j)
                    p = en16(p, unidad(static_cast<unsigned char>(c[k + j])));
                k += caben;
            }
        }
        cierra();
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

void hoja_de_calculo(std::string& s, const HojaXls& hoja, const std::vector<uint32_t>& indices) {
    registro(s, 0x0809, bof(0x0010));
    std::string wb;
    pon16(wb, 0x04C1);
    registro(s, 0x0081, wb);
    uint16_t columnas = 0;  // the cells of a row go left to right: its last is its widest
    for (const auto& c : hoja.celdas()) columnas = std::max<uint16_t>(columnas, c.columna + 1);
    const size_t celdas = hoja.celdas().size();
    if (columnas) {
        std::string ci;
        for (uint16_t v : {uint16_t{0}, static_cast<uint16_t>(columnas - 1), uint16_t{14 * 256},
                           kXfTexto, uint16_t{0}, uint16_t{0}})
            pon16(ci, v);
        registro(s, 0x007D, ci);
    }
    std::string dim;
    pon32(dim, 0);
    pon32(dim, static_cast<uint32_t>(hoja.filas()));
    pon16(dim, 0);
    pon16(dim, columnas);
    pon16(dim, 0);
    registro(s, 0x0200, dim);
    // A text cell is a LABELSST record of 14 bytes, an amount or a date a
    // NUMBER record of 18: room for the largest, cut to what was written.
    size_t desde = s.size();
    s.resize(desde + 18 * celdas);
    char* p = s.data() + desde;
    size_t k = 0;
    for (const auto& c : hoja.celdas()) {
        const bool texto = c.tipo == HojaXls::Celda::Tipo::texto;
        p = en16(p, texto ? 0x00FD : 0x0203);
        p = en16(p, texto ? 10 : 14);
        p = en16(p, static_cast<uint16_t>(c.fila));
        p = en16(p, c.columna);
        if (texto) {
            p = en16(p, kXfTexto);
            p = en32(p, indices[k]);
        } else {
            p = en16(p, c.tipo == HojaXls::Celda::Tipo::numero ? kXfMonto : kXfFecha);
            uint64_t b;
            std::memcpy(&b, &c.numero, sizeof b);
            p = en32(en32(p, static_cast<uint32_t>(b & 0xFFFFFFFF)),
                     static_cast<uint32_t>(b >> 32));
        }
        ++k;
    }
    s.resize(static_cast<size_t>(p - s.data()));
    std::string w2;
    for (uint16_t v : {0x06B6, 0, 0, 0x40, 0, 0, 0, 0, 0}) pon16(w2, v);
    registro(s, 0x023E, w2);
    registro(s, 0x000A, {});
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
    if (hoja.filas() > 65536) return std::nullopt;
    TablaCadenas cadenas;
    const size_t celdas = hoja.celdas().size();
    std::vector<uint32_t> indices;  // each cell's string, in the order of the cells
    indices.reserve(celdas);
    cadenas.indice.reserve(celdas);
    for (const auto& c : hoja.celdas()) {
        if (c.columna > 255) return std::nullopt;
        indices.push_back(c.tipo == HojaXls::Celda::Tipo::texto ? cadenas.agrega(hoja.texto_de(c))
                                                                : 0);
    }
    // The stream is written after room for the container's header, and the
    // container made around it: the bytes are not copied into another string.
    const size_t base = cabecera_compuesto;
    const size_t flujo = 2048 + cadenas.largo_maximo() + 18 * celdas;
    std::string s;
    s.reserve(base + std::max<size_t>(flujo, 4096) + 512 * (3 + flujo / (128 * 512)));
    s.assign(base, '\0');
    size_t pos_hoja = 0;
    globales(s, nombre_valido(nombre_hoja), pos_hoja);
    cadenas.escribe(s, base);
    registro(s, 0x000A, {});
    fija32(s, pos_hoja, static_cast<uint32_t>(s.size() - base));
    hoja_de_calculo(s, hoja, indices);
    if (!envuelve_compuesto(u"Workbook", s)) return std::nullopt;
    return s;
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
