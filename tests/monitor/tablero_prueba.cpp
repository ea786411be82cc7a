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

}  // namespace
}  // namespace tarvesk
