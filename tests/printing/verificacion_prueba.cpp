// The check before paper: what each family refuses, warns about and lets
// through, and how a file's encoding is read.
#include "printing/verificacion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "printing/importa.h"
#include "printing/traduccion.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using Lineas = std::vector<std::string>;

Estado con_familia(const char* modelo) {
    Estado e;
    e.c_modelo = modelo;
    e.c_tf_lm = 10;
    e.c_tf_lc = 8;
    e.zubica = e.c_carpeta = "/nonexistent/";  // no tarvesk.ini: the default limits
    return e;
}

Verificacion revisa(const char* modelo, Lineas lineas) {
    Estado e = con_familia(modelo);
    return verifica_documento(e, *familia_de(e), lineas);
}

std::string todos(const std::vector<Reparo>& r) {
    std::string s;
    for (const auto& x : r) s += describe(x) + " | ";
    return s;
}

const std::string cabecera = "<FACTURA><RIF J-1><RAZON A>";
std::string renglon(const std::string& cantidad, const std::string& monto) {
    return "<RENGLON><DESCRIPCION PAN>" + cantidad + monto;
}
Lineas factura(const std::string& item, const std::string& cierre = "<FIN>") {
    return {cabecera, item, cierre};
}

// Each case: the family, the document, and the line and words of its one
// refusal ("" when it passes).
struct Caso {
    const char* modelo;
    Lineas doc;
    std::size_t linea;
    const char* motivo;
};

TEST(Verificacion, RechazosPorFamilia) {
    const std::string bien = renglon("<CANTIDAD 2>", "<MONTO 12.50>");
    const std::string devolucion =
        "<DEVOLUCION><RAZON A><RIF V-1><COMPROBANTE 1><MAQUINA Z1><FECHA 30/02/2024><HORA 1015>";
    const std::string divisas23 = "<DIVISAS 12345678901234567890123>";
    std::vector<Caso> casos;
    for (const char* m : {"1", "2", "3"}) {
        std::vector<Caso> comunes = {
            {m, factura(bien), 0, ""},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO 12.5>")), 2,
             "MONTO \"12.5\" debe ser entero"},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO 1,250.00>")), 2, "MONTO \"1.250.00\""},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO 12.500>")), 2, "MONTO \"12.500\""},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO >")), 2, "MONTO \"\" debe ser"},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO -10.00>")), 2, "sin signo"},
            {m, factura(renglon("<CANTIDAD 2>", "<MONTO 1E20>")), 2, "MONTO \"1E20\""},
            {m, factura(renglon("<CANTIDAD 2>", "")), 2, "falta el campo MONTO"},
            {m, factura(renglon("<CANTIDAD 0>", "<MONTO 1.00>")), 2, "mayor que cero"},
            {m, factura(renglon("<CANTIDAD 0.000>", "<MONTO 1.00>")), 2, "mayor que cero"},
            {m, factura(renglon("", "<MONTO 1.00>")), 2, "falta el campo CANTIDAD"},
            {m, factura(renglon("<CANTIDAD 1.2345>", "<MONTO 1.00>")), 2, "hasta tres decimales"},
            {m, factura(renglon("<CANTIDAD 1E3>", "<MONTO 1.00>")), 2, "CANTIDAD \"1E3\""},
            {m, factura(renglon("<CANTIDAD -2>", "<MONTO 1,00>")), 0, ""},  // sign ignored, comma
            {m, {bien, cabecera, "<FIN>"}, 1, "antes del encabezado"},
            {m, {cabecera, bien, "<FIN>", bien}, 4, "despu\xe9s del cierre"},
            {m, {cabecera, bien, "<FIN>", "<FIN>"}, 4, "segundo cierre"},
            {m, {cabecera, bien, cabecera, bien, "<FIN>"}, 3, "segundo encabezado"},
            {m, {cabecera, bien}, 1, "no tiene cierre"},
            {m, {devolucion, bien, "<FIN>"}, 1, "FECHA \"30/02/2024\" no es una fecha v\xe1lida"},
            {m, factura(bien, divisas23), 3, "DIVISAS \"12345678901234567890123\""},
            {m, factura(bien, "<DIVISAS -500>"), 3, "solo d\xedgitos"},
            {m, factura(bien, "<DIVISAS 5.00>"), 3, "DIVISAS \"5.00\""},
            {m, factura(bien, "<DIVISAS 0>"), 0, ""},
            {m, {"<REPORTE-Z><FIN>"}, 1, "en la misma l\xednea"},
            {m, {"solo una nota", "<FIN>"}, 0, "ninguna orden"},
            {m, {"<REPORTE-X>", "<FIN>"}, 0, ""},
        };
        casos.insert(casos.end(), comunes.begin(), comunes.end());
    }
    std::vector<Caso> propios = {
        // One digit too wide for each family's quantity, and the widest that fits.
        {"1", factura(renglon("<CANTIDAD 1000000>", "<MONTO 1.00>")), 2, "no cabe en los 10"},
        {"1", factura(renglon("<CANTIDAD 999999.999>", "<MONTO 1.00>")), 0, ""},
        {"3", factura(renglon("<CANTIDAD 100000>", "<MONTO 1.00>")), 2, "no cabe en los 9"},
        {"3", factura(renglon("<CANTIDAD 99999.999>", "<MONTO 1.00>")), 0, ""},
        {"2", factura(renglon("<CANTIDAD 100000>", "<MONTO 1.00>")), 2, "no cabe en los 8"},
        {"2", factura(renglon("<CANTIDAD 99999.999>", "<MONTO 1.00>")), 0, ""},
        {"2", factura(renglon("<CANTIDAD 1234567.5>", "<MONTO 1.00>")), 2, "no cabe en los 8"},
        // The Factory's amounts in hundredths within their configured width.
        {"2", factura(renglon("<CANTIDAD 1>", "<MONTO 99999999.99>")), 0, ""},
        {"2", factura(renglon("<CANTIDAD 1>", "<MONTO 123456789012345.00>")), 2,
         "no cabe en los 10"},
        {"2", factura(renglon("<CANTIDAD 1>", "<MONTO 100000000>")), 2, "no cabe en los 10"},
        {"2", factura(bien, "<DIVISAS 500><BOLIVARES 12.5>"), 3, "BOLIVARES \"12.5\""},
        {"2", factura(bien, "<DIVISAS 500><BOLIVARES 1234567890123>"), 3, "no cabe en los 12"},
        {"2", factura(bien, "<DIVISAS 999999999999>"), 0, ""},
        // Dornix: a whole price gets its cents; the driver takes no zero
        // price, no 29th of February and no payment beyond its integer.
        {"3", factura(renglon("<CANTIDAD 1>", "<MONTO 25>")), 0, ""},
        {"3", factura(renglon("<CANTIDAD 1>", "<MONTO 0.00>")), 2, "MONTO \"0.00\" debe ser mayor"},
        {"1", factura(renglon("<CANTIDAD 1>", "<MONTO 0.00>")), 0, ""},
        {"3", factura(bien, "<DIVISAS 2147483647>"), 0, ""},
        {"3", factura(bien, "<DIVISAS 2147483648>"), 3, "pasa del mayor valor"},
        {"3", factura(bien, "<FIN><DIVISAS X>"), 3, "DIVISAS \"X\""},  // Dornix closes with DIVISAS
        {"1", factura(bien, "<FIN><DIVISAS X>"), 0, ""},               // PNP with <FIN>
        {"1",
         {"<DEVOLUCION><RAZON A><RIF V-1><FECHA 29/02/2024><HORA 10:15>", bien, "<FIN>"},
         0,
         ""},
        {"3",
         {"<DEVOLUCION><RAZON A><RIF V-1><FECHA 29/02/2024><HORA 1015>", bien, "<FIN>"},
         1,
         "no acepta el 29 de febrero"},
        {"1",
         {"<DEVOLUCION><RAZON A><RIF V-1><FECHA 28/02/2023><HORA 2460>", bien, "<FIN>"},
         1,
         "HORA \"2460\""},
        {"2",  // The Factory does not send the time
         {"<DEVOLUCION><RAZON A><RIF V-1><FECHA 28/02/2023><HORA 2460>", bien, "<FIN>"},
         0,
         ""},
        {"3",
         {"<MEMORIA-ZETA / NUMERO><DESDE 000001><HASTA 000001><ARCHIVO-SALIDA z0001.txt>"},
         0,
         "ninguna orden"},
    };
    casos.insert(casos.end(), propios.begin(), propios.end());

    for (const auto& c : casos) {
        Verificacion v = revisa(c.modelo, c.doc);
        std::string doc;
        for (const auto& l : c.doc) doc += l + " / ";
        SCOPED_TRACE(std::string(c.modelo) + ": " + doc);
        if (!*c.motivo) {
            EXPECT_TRUE(v.aceptado()) << todos(v.rechazos);
            continue;
        }
        ASSERT_EQ(v.rechazos.size(), 1u) << todos(v.rechazos);
        EXPECT_EQ(v.rechazos[0].linea, c.linea);
        EXPECT_NE(v.rechazos[0].motivo.find(c.motivo), std::string::npos) << v.rechazos[0].motivo;
        if (c.linea) {
            EXPECT_EQ(v.rechazos[0].texto, c.doc[c.linea - 1]);
        }
    }
}

TEST(Verificacion, AvisosDeLoQueImprimePeroParecenErrores) {
    struct Aviso {
        Lineas doc;
        const char* motivo;
    } casos[] = {
        {{cabecera, "<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00><CANTIDA 2>", "<FIN>"},
         "etiqueta desconocida <CANTIDA"},
        {{cabecera, "<RENGLON-ESPECIAL><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>", "<FIN>"},
         "tasa ordinaria"},
        {{cabecera, "<NOTA algo>", "<RENGLON><CANTIDAD 1><MONTO 1.00>", "<FIN>"},
         "ning\xfan tipo conocido"},
        {{cabecera, "<RENGLON><CANTIDAD 1><MONTO 1.00>", "<FIN>", "Gracias"},
         "despu\xe9s del cierre"},
    };
    for (const auto& c : casos)
        for (const char* m : {"1", "2", "3"}) {
            Verificacion v = revisa(m, c.doc);
            EXPECT_TRUE(v.aceptado()) << todos(v.rechazos);
            ASSERT_FALSE(v.avisos.empty()) << c.motivo;
            EXPECT_NE(todos(v.avisos).find(c.motivo), std::string::npos) << todos(v.avisos);
        }
    // The sample documents warn about nothing.
    Lineas ok = {"Remark from the billing program", cabecera, "<INFORMACION Cajero>",
                 "<RENGLON-EXENTO><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00>", "<FIN>"};
    EXPECT_TRUE(revisa("2", ok).avisos.empty()) << todos(revisa("2", ok).avisos);
}

struct Carpeta {
    fs::path ruta = fs::temp_directory_path() / ("tarvesk-verifica-" + std::to_string(getpid()));
    Carpeta() { fs::create_directories(ruta); }
    ~Carpeta() { fs::remove_all(ruta); }
};

TEST(Verificacion, LimitesDeTamanoDesdeTarveskIni) {
    Carpeta c;
    Estado e = con_familia("1");
    e.c_carpeta = c.ruta.string() + "/";
    Lineas doc = factura(renglon("<CANTIDAD 1>", "<MONTO 1.00>"));
    for (int i = 0; i < 997; ++i) doc.insert(doc.begin(), "nota");
    EXPECT_TRUE(verifica_documento(e, familia_pnp, doc).aceptado());  // 1000 lines: the default
    doc.insert(doc.begin(), "nota");
    auto v = verifica_documento(e, familia_pnp, doc);
    ASSERT_EQ(v.rechazos.size(), 1u);
    EXPECT_NE(v.rechazos[0].motivo.find("1001 l\xedneas"), std::string::npos)
        << v.rechazos[0].motivo;

    std::ofstream(c.ruta / "tarvesk.ini") << "documento_max_lineas=5\ndocumento_max_bytes=100\n";
    Lineas corto = factura(renglon("<CANTIDAD 1>", "<MONTO 1.00>"));
    EXPECT_TRUE(verifica_documento(e, familia_pnp, corto).aceptado());
    corto.insert(corto.begin(), 3, "nota");
    EXPECT_NE(
        todos(verifica_documento(e, familia_pnp, corto).rechazos).find("documento_max_lineas"),
        std::string::npos);
    Lineas ancho = factura(renglon("<CANTIDAD 1>", "<MONTO 1.00>") + std::string(60, ' '));
    EXPECT_NE(todos(verifica_documento(e, familia_pnp, ancho).rechazos).find("documento_max_bytes"),
              std::string::npos);

    // At import, a file over the limit is refused before it is split into rows.
    std::optional<Reparo> r;
    auto lineas = lineas_documento(e, std::string(5000, 'x') + "\r\n<FIN>\r\n", r);
    ASSERT_TRUE(r);
    EXPECT_NE(r->motivo.find("5009 bytes"), std::string::npos) << r->motivo;
    EXPECT_LE(lineas.size(), 5u);
}

// The same invoice as Windows-1252, UTF-8 and UTF-8 with a byte-order mark
// becomes the same rows, byte for byte.
TEST(Verificacion, CodificacionDelArchivo) {
    const std::string cp1252 =
        "<FACTURA><RIF J-1><RAZON Panader\xed"
        "a La \xd1"
        "apa>\r\n"
        "<RENGLON><DESCRIPCION Caf\xe9 \x80 1><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n";
    const std::string utf8 =
        "<FACTURA><RIF J-1><RAZON Panader\xc3\xad"
        "a La \xc3\x91"
        "apa>\r\n"
        "<RENGLON><DESCRIPCION Caf\xc3\xa9 \xe2\x82\xac 1><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n";
    Estado e = con_familia("3");
    auto filas = [&](const std::string& texto) {
        std::optional<Reparo> r;
        auto lineas = lineas_documento(e, texto, r);
        EXPECT_FALSE(r) << r->motivo;
        EXPECT_TRUE(verifica_documento(e, familia_dornix, lineas).aceptado());
        Corrida c;
        Lineas v;
        for (const auto& f : traduce(lineas, c, e).filas) {
            std::string s = f.operacion;
            for (const auto& a : f.argumentos) s += "|" + a;
            v.push_back(s);
        }
        return v;
    };
    Lineas esperado = filas(cp1252);
    ASSERT_EQ(esperado.size(), 3u);
    EXPECT_EQ(esperado[0],
              "PFabrefiscal|PANADERIA LA \xd1"
              "APA|J-1");
    EXPECT_EQ(filas(utf8), esperado);
    EXPECT_EQ(filas("\xef\xbb\xbf" + utf8), esperado);
    EXPECT_EQ(filas("\xef\xbb\xbf" + cp1252), esperado);  // a mark before Windows-1252 text too

    // A character the printer has no place for refuses the document, with its line.
    std::optional<Reparo> r;
    lineas_documento(
        e, "<FACTURA><RIF J-1><RAZON A>\r\n<INFORMACION \xe2\x9c\x93 listo>\r\n<FIN>\r\n", r);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->linea, 2u);
    EXPECT_NE(r->motivo.find("Windows-1252"), std::string::npos);
    // Text that is no valid UTF-8 (an overlong form here) is read byte for byte.
    auto crudo = lineas_documento(e, "<INFORMACION \xc0\xaf>\r\n", r);
    EXPECT_FALSE(r);
    EXPECT_EQ(crudo, Lineas{"<INFORMACION \xc0\xaf>"});
}

}  // namespace
}  // namespace tarvesk
