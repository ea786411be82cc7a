#include "comun/texto.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "comun/ajustes.h"

namespace {
// A scratch folder of this process's own: suites of two builds run at once.
std::string carpeta_propia(const char* nombre) {
    return std::string(nombre) + "_" + std::to_string(::getpid());
}
}  // namespace

using namespace tarvesk;

TEST(Texto, CapitalesWindows1252) {
    EXPECT_EQ(mayusculas("caf\xe9 a\xf1o \xff"), "CAF\xc9 A\xd1O \x9f");
    EXPECT_EQ(mayusculas("\xf7"), "\xf7");  // division sign has no capital
    EXPECT_TRUE(igual_sin_caso("Fiscal.DBF", "fiscal.dbf"));
    EXPECT_FALSE(igual_sin_caso("fiscal.dbf", "fiscal.dbx"));
}

TEST(Texto, NumerosIgnoranLaConfiguracionRegional) {
    // A decimal-comma locale must not leak into printer commands.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    struct Caso {
        double v;
        int d;
        const char* esperado;
    } casos[] = {
        {2, 3, "2.000"},
        {10.5, 2, "10.50"},
        {0.125, 2, "0.13"},
        {-0.001, 2, "0.00"},
        {12345678.9, 2, "12345678.90"},
        {-2.5, 0, "-3"},
    };
    for (auto& c : casos) EXPECT_EQ(con_decimales(c.v, c.d), c.esperado) << c.v;
    EXPECT_EQ(lee_numero(" 12.50 ").value(), 12.5);
    EXPECT_EQ(lee_numero("-2").value(), -2);
    EXPECT_FALSE(lee_numero("").has_value());
    EXPECT_FALSE(lee_numero("1,5").has_value());
    EXPECT_EQ(ceros(7, 4), "0007");
    EXPECT_EQ(ceros(-7, 4), "-0007");
    // What an out-of-range rounding gives: no overflow on the way to its digits.
    EXPECT_EQ(ceros(std::numeric_limits<long long>::min(), 1), "-9223372036854775808");
    EXPECT_EQ(con_decimales(1e300, 2).size(), 301u + 3u) << "written whole, not cut";
    std::setlocale(LC_ALL, "C");
}

// Amounts take a short way to their digits; any value, rounding halves away
// from zero, gives what the general fixed form of the rounded value gives.
TEST(Texto, DecimalesIgualesALaFormaGeneral) {
    auto general = [](double v, int d) {
        double e = std::pow(10.0, d);
        double r = std::round(v * e) / e;
        if (r == 0) r = 0;
        char buf[400];
        auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, d);
        return std::string(buf, res.ptr);
    };
    std::mt19937_64 azar(16);
    std::vector<double> valores = {0,
                                   -0.0,
                                   0.005,
                                   -0.005,
                                   1.005,
                                   2.675,
                                   0.5,
                                   -0.5,
                                   1.5,
                                   99.995,
                                   std::ldexp(1.0, 50),
                                   std::ldexp(1.0, 50) - 1,
                                   1e15,
                                   -1e15};
    for (int exp = -4; exp <= 16; ++exp)
        for (int i = 0; i < 200; ++i) {
            double v = std::uniform_real_distribution<double>(-1, 1)(azar) * std::pow(10.0, exp);
            valores.push_back(v);
            valores.push_back(std::round(v * 200) / 200);  // halves of a cent
        }
    for (double v : valores)
        for (int d = 0; d <= 6; ++d) ASSERT_EQ(con_decimales(v, d), general(v, d)) << v << " " << d;
}

TEST(Texto, Utf8IdaYVuelta) {
    std::string todo;
    for (int c = 0x20; c < 0x100; ++c)
        if (c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            todo += static_cast<char>(c);
    EXPECT_EQ(cp1252_de_utf8(utf8_de_1252(todo)), todo);
    EXPECT_EQ(utf8_de_1252("\x80"), "\xe2\x82\xac");
    EXPECT_EQ(cp1252_de_utf8("\xe4\xb8\xad"), "?");  // no Windows-1252 form
}

TEST(Texto, BuscaSinCaso) {
    auto d = std::filesystem::temp_directory_path() / carpeta_propia("tarvesk_busca");
    std::filesystem::remove_all(d);
    std::filesystem::create_directories(d);
    std::ofstream(d / "EST_001.TXT") << "x";
    auto p = busca_sin_caso(d, "est_001.txt");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->filename(), "EST_001.TXT");
    EXPECT_FALSE(busca_sin_caso(d, "est_002.txt"));
    std::filesystem::remove_all(d);
}

// Files read whole with plain reads: every byte as it is, a settings file's
// lines as a line reader splits them.
TEST(Texto, ContenidoDeArchivosYLineasDeAjustes) {
    namespace fs = std::filesystem;
    auto d = fs::temp_directory_path() / carpeta_propia("tarvesk_contenido");
    fs::remove_all(d);
    fs::create_directories(d);
    std::string bytes("a\0b\r\n", 5);
    bytes += std::string(10000, 'x');  // past any first guess of its size
    std::ofstream(d / "f.bin", std::ios::binary) << bytes;
    EXPECT_EQ(contenido_de(d / "f.bin"), bytes);
    std::ofstream(d / "vacio.txt");
    EXPECT_EQ(contenido_de(d / "vacio.txt"), "");
    EXPECT_FALSE(contenido_de(d / "falta.txt"));
    EXPECT_FALSE(contenido_de(d));  // a folder reads as nothing, it does not throw
    std::ofstream(d / "a.ini", std::ios::binary)
        << "Clave=1\r\n; nota=2\n\n  B = dos  \n=sin clave\nultima=3";
    EXPECT_EQ(lee_ajustes(d / "a.ini"), (Ajustes{{"clave", "1"}, {"b", "dos"}, {"ultima", "3"}}));
    EXPECT_TRUE(lee_ajustes(d / "falta.ini").empty());
    fs::remove_all(d);
}

// Changes that follow a lookup within the same clock tick, over and over: a
// listing kept too soon after a change would miss the next one.
TEST(Texto, BuscaSinCasoVeCadaCambioSeguido) {
    namespace fs = std::filesystem;
    auto d = fs::temp_directory_path() / carpeta_propia("tarvesk_busca_seguido");
    fs::remove_all(d);
    fs::create_directories(d);
    for (int i = 0; i < 300; ++i) {
        const std::string n = "Arch" + std::to_string(i) + ".Dbf";
        const std::string buscado = "ARCH" + std::to_string(i) + ".dbf";
        ASSERT_FALSE(busca_sin_caso(d, buscado)) << i;
        std::ofstream(d / n) << "x";
        auto p = busca_sin_caso(d, buscado);
        ASSERT_TRUE(p) << i;
        EXPECT_EQ(p->filename(), n);
        if (i % 3 == 0) {
            fs::remove(d / n);
            ASSERT_FALSE(busca_sin_caso(d, buscado)) << i;
        }
    }
    fs::remove_all(d);
}

// Every spelling of a name, the exact one first: from a fresh folder (its
// listing not kept) and from a settled one (kept and reused) alike.
TEST(Texto, TodasSinCaso) {
    namespace fs = std::filesystem;
    auto d = fs::temp_directory_path() / carpeta_propia("tarvesk_todas");
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* n : {"EST_001.TXT", "est_001.txt", "Est_001.Txt", "est_002.txt"})
        std::ofstream(d / n) << "x";
    auto nombres = [&](const char* buscado) {
        std::vector<std::string> r;
        for (const auto& p : todas_sin_caso(d, buscado)) {
            EXPECT_EQ(p.parent_path(), d);
            r.push_back(p.filename().string());
        }
        return r;
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        auto r = nombres("est_001.txt");
        ASSERT_EQ(r.size(), 3u) << vuelta;
        EXPECT_EQ(r[0], "est_001.txt");
        std::sort(r.begin() + 1, r.end());
        EXPECT_EQ(r[1], "EST_001.TXT");
        EXPECT_EQ(r[2], "Est_001.Txt");
        auto otra = nombres("EST_001.txt");  // no exact name: the folder's order
        EXPECT_EQ(otra.size(), 3u);
        EXPECT_EQ(busca_sin_caso(d, "EST_001.txt")->filename(), otra.front());
        EXPECT_EQ(nombres("EST_002.TXT"), std::vector<std::string>{"est_002.txt"});
        EXPECT_TRUE(nombres("est_003.txt").empty());
        // Several names in one look, each as asked alone.
        auto cada = todas_sin_caso(d, std::vector<std::string>{"EST_002.TXT", "est_001.txt", "x"});
        ASSERT_EQ(cada.size(), 3u);
        ASSERT_EQ(cada[0].size(), 1u);
        EXPECT_EQ(cada[0][0], d / "est_002.txt");
        EXPECT_EQ(cada[1], todas_sin_caso(d, "est_001.txt"));
        EXPECT_TRUE(cada[2].empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    fs::remove_all(d);
    EXPECT_TRUE(todas_sin_caso(d, "est_001.txt").empty());
}

// The plain file a table name stands for: the exact name first, and what it
// names, a folder too, hides every other spelling; from a fresh folder (its
// listing not kept) and from a settled one (kept and reused) alike, and a
// file made after the listing is still found.
TEST(Texto, ArchivoSinCaso) {
    namespace fs = std::filesystem;
    auto d = fs::temp_directory_path() / carpeta_propia("tarvesk_archivo_sin_caso");
    fs::remove_all(d);
    fs::create_directories(d);
    for (const char* n : {"XCONTROL.DBF", "fiscal.dbf", "FISCAL.DBF", "ZETAS.DBF", "otra.dbf"})
        std::ofstream(d / n) << "x";
    fs::create_directories(d / "zetas.dbf");  // the exact name is a folder
    fs::create_directories(d / "CARPETA.DBF");
    struct Caso {
        const char* buscado;
        const char* hallado;  // "" none
    };
    const Caso casos[] = {
        {"xcontrol.dbf", "XCONTROL.DBF"},
        {"fiscal.dbf", "fiscal.dbf"},
        {"FISCAL.DBF", "FISCAL.DBF"},
        {"zetas.dbf", ""},
        {"carpeta.dbf", ""},
        {"xcontrol", ""},
        {"falta.dbf", ""},
    };
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        for (const auto& c : casos) {
            auto p = archivo_sin_caso(d, c.buscado);
            EXPECT_EQ(p ? p->filename().string() : "", c.hallado) << c.buscado << " " << vuelta;
        }
        // Several names: the first each one finds, in their order.
        EXPECT_EQ(archivo_sin_caso(d, {"xcontrol", "xcontrol.dbf"})->filename(), "XCONTROL.DBF");
        EXPECT_EQ(archivo_sin_caso(d, {"zetas.dbf", "fiscal.dbf"})->filename(), "fiscal.dbf");
        EXPECT_EQ(archivo_sin_caso(d, {"FISCAL.DBF", "fiscal.dbf"})->filename(), "FISCAL.DBF");
        EXPECT_FALSE(archivo_sin_caso(d, {"carpeta.dbf", "falta.dbf"}));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    std::ofstream(d / "Nueva.Dbf") << "x";
    EXPECT_EQ(archivo_sin_caso(d, "NUEVA.DBF")->filename(), "Nueva.Dbf");
    fs::remove(d / "otra.dbf");
    EXPECT_FALSE(archivo_sin_caso(d, "OTRA.DBF"));
    fs::remove_all(d);
    EXPECT_FALSE(archivo_sin_caso(d, "fiscal.dbf"));
}

// A folder's listing is reused between lookups: whatever changes in the
// folder after it, or right before it, must still be seen.
TEST(Texto, BuscaSinCasoVeLosCambiosDeLaCarpeta) {
    namespace fs = std::filesystem;
    auto d = fs::temp_directory_path() / carpeta_propia("tarvesk_busca_cambios");
    fs::remove_all(d);
    fs::create_directories(d);
    std::ofstream(d / "VIEJA.DBF") << "x";
    // Long enough after the last change for the listing to be kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    auto nombre = [&](const char* buscado) {
        auto p = busca_sin_caso(d, buscado);
        return p ? p->filename().string() : std::string("-");
    };
    EXPECT_EQ(nombre("vieja.dbf"), "VIEJA.DBF");
    EXPECT_EQ(nombre("nueva.dbf"), "-");
    std::ofstream(d / "Nueva.Dbf") << "x";  // created after the listing
    EXPECT_EQ(nombre("NUEVA.DBF"), "Nueva.Dbf");
    std::ofstream(d / "OTRA.dbf") << "x";  // within the same clock tick, most likely
    EXPECT_EQ(nombre("otra.DBF"), "OTRA.dbf");
    fs::rename(d / "VIEJA.DBF", d / "vieja.DBF");
    EXPECT_EQ(nombre("Vieja.dbf"), "vieja.DBF");
    fs::remove(d / "Nueva.Dbf");
    EXPECT_EQ(nombre("nueva.dbf"), "-");
    // The same folder under another spelling, and a folder that went away.
    EXPECT_EQ(busca_sin_caso(d.string() + "/", "OTRA.DBF")->filename(), "OTRA.dbf");
    fs::remove_all(d);
    EXPECT_FALSE(busca_sin_caso(d, "otra.dbf"));
}
