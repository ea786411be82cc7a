// Argument checks and number conversions shared by the command exports.
#include <gtest/gtest.h>

#include "banco.h"
#include "driver/validar.h"

namespace {

using prueba::Texto;

TEST(LimpiarTexto, CambiaControlesYBytesAltosPorGuionBajo) {
    struct Caso {
        std::string entra, sale;
    } casos[] = {
        {"a\xF1o", "a_o"},  // año
        {"\xF1"
         "and\xFA",
         "\xF1"
         "and_"},                 // ñandú: the leading ñ stays
        {"uno\ndos", "uno_dos"},  // line feed
        {"\ttab\x1A\x1B~\x7F", "_tab_\x1B~\x7F"},
        {"", ""},
        {"\xF1\xF1", "\xF1_"},  // only the first position keeps ñ
        {"\x80\xFF", "__"},
    };
    for (const auto& c : casos) {
        Texto t(c.entra);
        dn::sLimpiar_Texto(t);
        EXPECT_EQ(t.str(), c.sale) << c.entra;
    }
}

TEST(ValidarDecimales, UnPuntoYExactamenteNCifras) {
    struct Caso {
        std::string entra;
        int n;
        bool vale;
        std::string sale;
    } casos[] = {
        {"1.500", 3, true, "1500"}, {"-2.000", 3, true, "-2000"},   {"1.50", 3, false, "1.50"},
        {"150", 3, false, "150"},   {"1.5.00", 3, false, "1.5.00"}, {"10.50", 2, true, "1050"},
        {"10.5", 2, false, "10.5"}, {".ab", 2, true, "ab"},         {"", 2, false, ""},
    };
    for (const auto& c : casos) {
        Texto t(c.entra);
        EXPECT_EQ(dn::sValidar_Decimales(t, c.n), c.vale) << c.entra;
        EXPECT_EQ(t.str(), c.sale) << c.entra;
    }
}

TEST(ValidarFecha, MesYDiaDelMes) {
    struct Caso {
        const char* fecha;
        bool vale;
    } casos[] = {
        {"991231", true},  {"251231", true},  {"2412", true},     // day counts 0
        {"240100", true},  {"250228", true},  {"240229", false},  // February always 28
        {"251301", false}, {"25a101", false}, {"2512310", false}, {"", false},
        {"250431", false}, {"250430", true},  {"2500", false},
    };
    testing::internal::CaptureStdout();
    for (const auto& c : casos) EXPECT_EQ(dn::sValidar_Fecha(c.fecha), c.vale) << c.fecha;
    const std::string trazas = testing::internal::GetCapturedStdout();
    EXPECT_NE(trazas.find("Valores (31)-(12)-(99)\n"), std::string::npos);
    EXPECT_NE(trazas.find("Valores ()-(12)-(24)\n"), std::string::npos);
}

TEST(ValidarHora, HoraHasta24YMinutoHasta60) {
    struct Caso {
        const char* hora;
        bool vale;
    } casos[] = {
        {"2460", true},  {"0000", true},   {"", true},      {"12", true},   {"2461", false},
        {"2500", false}, {"12345", false}, {"12a0", false}, {"1260", true},
    };
    for (const auto& c : casos) EXPECT_EQ(dn::sValidar_Hora(c.hora), c.vale) << c.hora;
}

TEST(ValidarDigitos, SoloCifrasYElVacio) {
    EXPECT_TRUE(dn::sValidar_Digitos(""));
    EXPECT_TRUE(dn::sValidar_Digitos("0123456789"));
    EXPECT_FALSE(dn::sValidar_Digitos("1a"));
    EXPECT_FALSE(dn::sValidar_Digitos(" 1"));
    EXPECT_FALSE(dn::sValidar_Digitos("-1"));
}

TEST(LeerEntero, ComoLasConversionesEstandar) {
    struct Caso {
        const char* texto;
        int64_t v64;
        int32_t v32;
    } casos[] = {
        {"  42x", 42, 42},
        {"-0012", -12, -12},
        {"+7", 7, 7},
        {"abc", 0, 0},
        {"", 0, 0},
        {"1234567890", 1234567890, 1234567890},
        {"12345678901", 12345678901, 2147483647},  // 32-bit saturates
        {"-99999999999", -99999999999, -2147483647 - 1},
        {"99999999999999999999", INT64_MAX, 2147483647},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(dn::sLeer_Entero64(c.texto), c.v64) << c.texto;
        EXPECT_EQ(dn::sLeer_Entero(c.texto), c.v32) << c.texto;
    }
}

TEST(EscribirEntero, CerosALaIzquierdaConElSignoPrimero) {
    struct Caso {
        int64_t v;
        int ancho;
        const char* sale;
    } casos[] = {
        {12, 4, "0012"}, {-500, 10, "-000000500"}, {12345, 4, "12345"},
        {0, 1, "0"},     {1050, 10, "0000001050"}, {INT64_MIN, 1, "-9223372036854775808"},
        {112, 1, "112"},
    };
    for (const auto& c : casos) {
        char b[32];
        dn::sEscribir_Entero(b, sizeof b, c.v, c.ancho);
        EXPECT_STREQ(b, c.sale);
    }
    char corto[4];
    EXPECT_EQ(dn::sEscribir_Entero(corto, sizeof corto, 123456, 1), 3);
    EXPECT_STREQ(corto, "123");
}

}  // namespace
