#pragma once
// Texts of the core written as UTF-8 in the source and kept as the
// Windows-1252 bytes the tables, the printers and the files hold:
//
//   "Impresión interrumpida"_1252   // the bytes "Impresi\xF3n interrumpida"
//
// The conversion runs once, at compile time; a character Windows-1252 cannot
// hold stops the build at the text that has it.
#include <cstddef>
#include <optional>

namespace tarvesk {

// Unicode code points of 0x80..0x9F in Windows-1252 (0 = undefined).
inline constexpr char16_t cp1252_alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a code point; nullopt: no place in Windows-1252.
constexpr std::optional<char> byte_1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (cp1252_alto[i] != 0 && cp1252_alto[i] == cp) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

namespace detalle {

// Never defined: reaching it while converting a text is what stops the build.
void texto_fuera_de_windows_1252();
void texto_utf8_mal_formado();

// A text literal's UTF-8 as Windows-1252, NUL-terminated.
template <std::size_t N>
struct Literal1252 {
    char bytes[N]{};

    consteval Literal1252(const char (&utf8)[N]) {
        std::size_t o = 0;
        for (std::size_t i = 0; i + 1 < N;) {
            const auto c = static_cast<unsigned char>(utf8[i]);
            int largo = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
            if (largo == 0 || i + largo >= N) texto_utf8_mal_formado();
            char32_t cp = largo == 1 ? c : largo == 2 ? (c & 0x1F) : (c & 0x0F);
            for (int k = 1; k < largo; ++k) {
                const auto s = static_cast<unsigned char>(utf8[i + k]);
                if ((s & 0xC0) != 0x80) texto_utf8_mal_formado();
                cp = (cp << 6) | (s & 0x3F);
            }
            const auto b = byte_1252(cp);
            if (!b) texto_fuera_de_windows_1252();
            bytes[o++] = *b;
            i += largo;
        }
        bytes[o] = '\0';
    }
};

}  // namespace detalle

template <detalle::Literal1252 texto>
constexpr const char* operator""_1252() {
    return texto.bytes;
}

}  // namespace tarvesk
