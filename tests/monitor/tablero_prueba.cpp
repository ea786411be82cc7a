#include "monitor/tablero.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../data/apoyo.h"

namespace tarvesk {
namespace {

using namespace std::chrono_literals;

// What each tick tells of the printer: only a run that reached it (or could
// not) changes the state, and "since when" is the first tick it went silent.
TEST(Tablero, LaImpresoraSegunCadaTic) {
    const Reloj::Instante t0 = std::chrono::system_clock::from_time_t(1700000000);
    VigiaImpresora v;
    EXPECT_EQ(v.linea(), EnLinea::sin_verificar);
    v.verificada(true, t0);
    struct Paso {
        Tic tic;
        EnLinea queda;
    } pasos[] = {
        {Tic::esperando, EnLinea::en_linea},      {Tic::error_puerto, EnLinea::sin_respuesta},
        {Tic::en_espera, EnLinea::sin_respuesta}, {Tic::interrumpido, EnLinea::sin_respuesta},
        {Tic::impreso, EnLinea::en_linea},        {Tic::interrumpido, EnLinea::sin_respuesta},
        {Tic::incompleto, EnLinea::en_linea},     {Tic::rechazado, EnLinea::en_linea},
    };
    int i = 0;
    for (const auto& p : pasos) {
        v.tic(p.tic, t0 + std::chrono::minutes(++i));
        EXPECT_EQ(v.linea(), p.queda) << i;
    }
    v.verificada(false, t0);
    EXPECT_EQ(v.linea(), EnLinea::sin_respuesta);

    Tablero t;
    t.linea = EnLinea::sin_respuesta;
    t.desde = "9:41 am";
    t.accion = "Reintenta cada 5 s; los documentos esperan en la carpeta.";
    t.en_cola = 2;
    t.rechazados = 1;
    EXPECT_EQ(t.estado(),
              "Estado: NO DETECTADA desde las 9:41 am\rReintenta cada 5 s; los documentos "
              "esperan en la carpeta.");
    EXPECT_EQ(t.cuentas(), "En cola: 2   Interrumpidos: 0   Incompletos: 0   Rechazados: 1");
    t.linea = EnLinea::en_linea;
    t.accion.clear();
    EXPECT_EQ(t.estado(), "Estado: EN LINEA");
}

// The answer file's texts come back as the operator was shown them:
// escapes undone, Windows-1252 again, null and missing fields blank.
TEST(Tablero, CamposDelArchivoDeRespuesta) {
    prueba::Carpeta c;
    auto f = c / "respuesta.json";
    std::ofstream(f)
        << R"({"documento":"f.txt","mensaje":"L\u00ednea 3: \"MONTO\" ilegible\nrevise","impresora":null,"fecha":"2026-12-22 09:41:00"})";
    EXPECT_EQ(campo_respuesta(f, "mensaje"), "L\xEDnea 3: \"MONTO\" ilegible\nrevise");
    EXPECT_EQ(campo_respuesta(f, "impresora"), "");
    EXPECT_EQ(campo_respuesta(f, "fecha"), "2026-12-22 09:41:00");
    EXPECT_EQ(campo_respuesta(f, "otro"), "");
    EXPECT_EQ(campo_respuesta(c / "no_existe.json", "mensaje"), "");
}

// The refused lines of an answer file, as written, and what a damaged one
// still holds whole: a cut or mangled entry ends the list, never the reader.
TEST(Tablero, LineasRechazadasDelArchivoDeRespuesta) {
    prueba::Carpeta c;
    const std::string entero =
        R"({"estado":"rechazado","rechazos":[{"linea":2,"texto":"<MONTO 1.5O>","motivo":"MONTO \"1.5O\" ilegible"}, )"
        R"({ "texto" : "<RENGLON>\u00d1" , "linea" : 3 , "motivo" : "x" }],"avisos":[{"linea":9,"texto":"a","motivo":"b"}]})";
    struct Caso {
        const char* que;
        std::string json;
        std::size_t cuantos, primera = 0;
    } casos[] = {
        {"entero", entero, 2, 2},
        {"cortado en la segunda", entero.substr(0, entero.find("3 ,")), 1, 2},
        {"cortado en un texto", entero.substr(0, entero.find("1.5O")), 0},
        {"escape roto", R"({"rechazos":[{"linea":1,"texto":"\uZZZZ","motivo":"m"}]})", 1, 1},
        {"linea negativa", R"({"rechazos":[{"linea":-1,"texto":"t"}]})", 0},
        {"no es lista", R"({"rechazos":null})", 0},
        {"vacia", R"({"rechazos":[]})", 0},
    };
    for (const auto& k : casos) {
        auto f = c / "r.json";
        std::ofstream(f, std::ios::binary | std::ios::trunc) << k.json;
        auto v = reparos_respuesta(f, "rechazos");
        EXPECT_EQ(v.size(), k.cuantos) << k.que;
        if (!v.empty()) {
            EXPECT_EQ(v[0].linea, k.primera) << k.que;
        }
    }
    std::ofstream(c / "r.json", std::ios::binary | std::ios::trunc) << entero;
    auto v = reparos_respuesta(c / "r.json", "rechazos");
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].texto, "<MONTO 1.5O>");
    EXPECT_EQ(v[0].motivo, "MONTO \"1.5O\" ilegible");
    EXPECT_EQ(v[1].linea, 3u);
    EXPECT_EQ(v[1].texto, "<RENGLON>\xD1");
    EXPECT_EQ(reparos_respuesta(c / "r.json", "avisos").size(), 1u);
    EXPECT_TRUE(reparos_respuesta(c / "no_existe.json", "rechazos").empty());
}

}  // namespace
}  // namespace tarvesk
