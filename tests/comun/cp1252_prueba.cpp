// Texts written as UTF-8 in the source come out as the Windows-1252 bytes the
// escapes used to spell, converted while compiling.
#include <gtest/gtest.h>

#include <string>

#include "comun/cp1252.h"
#include "comun/texto.h"

namespace tarvesk {
namespace {

// The conversion is done by the compiler, not at run time.
static_assert("ñ"_1252[0] == '\xF1' && "ñ"_1252[1] == '\0');
static_assert(byte_1252(U'€') == '\x80' && !byte_1252(U'中'));

TEST(Literal1252, MismosBytesQueLosEscapes) {
    struct Caso {
        const char* literal;
        const char* bytes;
    };
    for (const auto& c : {
             Caso{""_1252, ""},
             Caso{"Sin acentos \"ni\" nada\r\t\\"_1252, "Sin acentos \"ni\" nada\r\t\\"},
             Caso{"Impresión interrumpida"_1252, "Impresi\xF3n interrumpida"},
             Caso{"El Reporte Z cierra el día fiscal. ¿Imprimirlo?"_1252,
                  "El Reporte Z cierra el d\xED"
                  "a fiscal. \xBFImprimirlo?"},
             Caso{"Sábados, contraseña, ÑANDÚ, ÿ"_1252,
                  "S\xE1"
                  "bados, contrase\xF1"
                  "a, \xD1"
                  "AND\xDA, \xFF"},
             Caso{"\u00A0¡¢£¤¥¦§¨©ª«¬®¯°±²³´µ¶·¸¹º»¼½¾¿"_1252,
                  "\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xA9\xAA\xAB\xAC\xAE\xAF\xB0\xB1\xB2\xB3"
                  "\xB4\xB5\xB6\xB7\xB8\xB9\xBA\xBB\xBC\xBD\xBE\xBF"},
             Caso{"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"_1252,
                  "\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92\x93\x94\x95\x96"
                  "\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
         })
        EXPECT_EQ(std::string(c.literal), std::string(c.bytes)) << c.bytes;
}

// The table the literals are converted with is the one the edges of the
// program read Windows-1252 with: every byte comes back as itself.
TEST(Literal1252, LaTablaEsLaDeLosBordes) {
    for (int b = 0; b < 256; ++b) {
        std::string u = utf8_de_1252(std::string(1, static_cast<char>(b)));
        ASSERT_FALSE(u.empty());
        const auto c = static_cast<unsigned char>(u[0]);
        char32_t punto = c < 0x80   ? c
                         : c < 0xE0 ? ((c & 0x1F) << 6) | (u[1] & 0x3F)
                                    : ((c & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
        const bool indefinido = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        EXPECT_EQ(byte_1252(punto),
                  indefinido ? std::nullopt : std::optional<char>(static_cast<char>(b)))
            << "byte " << b;
    }
}

}  // namespace
}  // namespace tarvesk
