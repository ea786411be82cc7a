#include "zreports/trama.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>

#include "zreports/rango.h"
#include "zreports/zeta.h"

using namespace tarvesk;

TEST(Trama, CamposSeparadosYPosicionesFijas) {
    std::string veinte;
    for (int i = 1; i <= 20; ++i) veinte += (i > 1 ? "," : "") + std::to_string(i * 10);
    struct Caso {
        std::string texto;
        int numero;
        const char* esperado;
    } comas[] = {
        {"A,12,5", 2, "12"}, {"A,12,5", 3, "5"}, {"A,12,5", 0, ""}, {"A,,5", 2, ""},
        {veinte, 20, "200"}, {veinte, 21, "0"},  {veinte, 25, "0"},
    };
    for (const auto& c : comas)
        EXPECT_EQ(campo_separado(c.texto, c.numero), c.esperado) << c.numero;

    EXPECT_EQ(tramo_fijo("0001234500", 3, 5), "01234");
    EXPECT_EQ(tramo_fijo("0001234500", 8, 5), "500");  // the answer ends before
    EXPECT_EQ(tramo_fijo("0001234500", 11, 2), "");
    EXPECT_EQ(tramo_fijo("0001234500", 0, 4), "");
}

TEST(Trama, FechasYMontos) {
    struct F {
        const char* v;
        dbf::Fecha esperada;
    } fechas[] = {
        {"240131", {2024, 1, 31}},
        {"240229", {2024, 2, 29}},
        {"230229", {}},
        {"241301", {}},
        {"240100", {}},
        {"2401", {}},
        {"", {}},
        {"24-131", {}},
        {"24O131", {}},
    };
    for (const auto& f : fechas) EXPECT_EQ(fecha_aammdd(f.v), f.esperada) << f.v;

    struct M {
        const char* v;
        double esperado;
    } montos[] = {
        {"0000000123456", 1234.56},
        {"  1500", 15.0},
        {"", 0},
        {"abc", 0},
        {"12x34", 0.12},
        {"-250", -2.5},
        {"--5", 0},
        {"0", 0},
    };
    for (const auto& m : montos) EXPECT_DOUBLE_EQ(monto(m.v), m.esperado) << m.v;
}

// Every amount reads to the bit as a full decimal reading of its digits
// reads it: short ones, long ones, many decimals, and what is not a number.
TEST(Trama, MontoComoLecturaDecimalCompleta) {
    const char* textos[] = {"000000000101",
                            "0.1",
                            "123456789012345",
                            "1234567890123456",
                            "9007199254740993",
                            "999999999999999.9",
                            "0.30000000000000004",
                            "1.0000000000000000000000001",
                            "000000000000000000000000000012.34",
                            "0.0000000000000000000001",
                            "0.00000000000000000000001",
                            "98765.4321098",
                            ".5",
                            "5.",
                            ".",
                            "1.2.3",
                            "1e5",
                            "inf",
                            "nan",
                            "7 8"};
    auto como_lectura_completa = [](std::string_view t) {
        double n = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), n, std::chars_format::fixed);
        const double esperado = r.ec == std::errc{} ? n / 100 : 0;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(monto(t)), std::bit_cast<std::uint64_t>(esperado))
            << t;
    };
    for (std::string_view t : textos) como_lectura_completa(t);
    // Runs of digits of every length around the 8 read at once and the 15
    // a double holds, with leading zeros, ended in each way a field ends.
    std::uint64_t semilla = 12345;
    for (std::size_t largo = 1; largo <= 24; ++largo)
        for (std::size_t ceros : {std::size_t{0}, std::size_t{1}, std::size_t{7}, largo})
            for (const char* fin : {"", ",9", " ", ".", ".25", "x", "9"}) {
                std::string t(std::min(ceros, largo), '0');
                while (t.size() < largo) {
                    semilla = semilla * 6364136223846793005u + 1442695040888963407u;
                    t += static_cast<char>('0' + (semilla >> 33) % 10);
                }
                como_lectura_completa(t + fin);
            }
}

TEST(Trama, UnaZSeLeePorFamilia) {
    std::vector<RegistroTrama> trama(22);
    for (auto& r : trama) r.tipo = "N";
    trama[0] = registro_trama("Fecha", 1, 6, 1, "F");
    trama[1] = registro_trama("Factura", 7, 8, 2, "C");
    trama[2] = registro_trama("Exento", 15, 6, 3, "N");
    trama[3] = registro_trama("NC exento", 0, 0, 25, "N");  // beyond a 20-field answer

    std::string pnp = "240131,00000099,123456";
    for (int i = 4; i <= 20; ++i) pnp += ",7";
    auto z = lee_zeta(pnp, trama, familia_pnp, "ABC123", 7);
    EXPECT_EQ(z.zeta, "0007");
    EXPECT_EQ(z.maquina, "ABC123");
    EXPECT_EQ(z.fecha, (dbf::Fecha{2024, 1, 31}));
    EXPECT_EQ(z.hasta, "00000099");
    EXPECT_DOUBLE_EQ(z.montos[0], 1234.56);
    EXPECT_DOUBLE_EQ(z.montos[1], 0);  // field 25 reads as "0"

    auto f = lee_zeta("24013100000105012345", trama, familia_factory, "X", 8);
    EXPECT_EQ(f.fecha, (dbf::Fecha{2024, 1, 31}));
    EXPECT_EQ(f.hasta, "00000105");
    EXPECT_DOUBLE_EQ(f.montos[0], 123.45);
}

// Each field of a comma-separated answer reads as campo_separado reads it,
// whatever the answer's length and the positions asked for.
TEST(Trama, CamposPorComasComoCampoSeparado) {
    const std::vector<std::string> respuestas = {
        "",
        ",",
        "240131",
        "240131,00000099",
        "240131,,123456,",
        ",,,,",
        "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w",
    };
    for (const auto& r : respuestas)
        for (int base : {-1, 0, 1, 3, 20}) {
            std::vector<RegistroTrama> trama(valores_z);
            for (int i = 0; i < valores_z; ++i) trama[i].vector = base < 0 ? 0 : base + i;
            auto z = lee_zeta(r, trama, familia_pnp, "M", 1);
            EXPECT_EQ(z.fecha, fecha_aammdd(campo_separado(r, trama[0].vector)))
                << r << " " << base;
            EXPECT_EQ(z.hasta, campo_separado(r, trama[1].vector)) << r << " " << base;
            for (std::size_t i = 0; i < z.montos.size(); ++i)
                EXPECT_EQ(z.montos[i], monto(campo_separado(r, trama[i + 2].vector)))
                    << r << " " << base << " " << i;
        }
}

TEST(RangoFacturas, CadaZEmpiezaTrasLaUltimaFacturaDeLaAnterior) {
    struct Caso {
        const char* nombre;
        std::vector<std::string> leidos;
        std::vector<std::pair<std::string, std::string>> esperado;  // desde, hasta
    } casos[] = {
        {"una sola Z", {"00000050"}, {{"", "00000050"}}},
        {"99 seguida de 105",
         {"00000099", "00000105"},
         {{"", "00000099"}, {"00000100", "00000105"}}},
        {"Z sin facturas",
         {"00000010", "00000010", "00000015"},
         {{"", "00000010"}, {"", ""}, {"00000011", "00000015"}}},
        {"contador alfanumerico", {"00A9", "00B5"}, {{"", "00A9"}, {"00B0", "00B5"}}},
    };
    for (const auto& c : casos) {
        std::vector<RegistroZ> zs;
        for (const auto& h : c.leidos) {
            zs.emplace_back();
            zs.back().hasta = h;
        }
        rangos_factura(zs);
        for (size_t i = 0; i < zs.size(); ++i) {
            EXPECT_EQ(zs[i].desde, c.esperado[i].first) << c.nombre << " " << i;
            EXPECT_EQ(zs[i].hasta, c.esperado[i].second) << c.nombre << " " << i;
        }
    }
}

TEST(RangoZ, ReglasDeDesdeYHasta) {
    RangoZ r{10, 10};
    sale_desde(r, 8);  // beyond the last Z
    EXPECT_EQ(r.desde, 8);
    EXPECT_EQ(r.hasta, 38);
    sale_hasta(r, 8);
    EXPECT_EQ(r.hasta, 8);

    RangoZ bien{3, 3};
    sale_desde(bien, 8);
    EXPECT_EQ(bien.hasta, 33);
    bien.hasta = 6;
    sale_hasta(bien, 8);
    EXPECT_EQ(bien.hasta, 6);

    RangoZ sin_ultima{5, 5};
    sale_desde(sin_ultima, ultima_z_de("No Disponible"));
    EXPECT_EQ(sin_ultima.desde, 0);
    EXPECT_EQ(ultima_z_de("0012"), 12);

    EXPECT_EQ(revisa_rango({5, 4}).value_or(""), msg_rango_invertido);
    EXPECT_FALSE(revisa_rango({4, 4}));
    EXPECT_EQ(primer_numero({1, 1}), 1);
    EXPECT_EQ(primer_numero({5, 7}), 4);
    EXPECT_EQ(nombre_exportacion("ABC 1234567", {1, 30}), "Z_ABC1234567_0001_0030");
    EXPECT_EQ(nombre_exportacion("X", {1, 1}), "Z_X_0001_0001");
    EXPECT_EQ(nombre_exportacion("../a\\b:c", {2, 3}), "Z_.._a_b_c_0002_0003");
    EXPECT_EQ(archivo_respuesta(7), "z0007.txt");
}
