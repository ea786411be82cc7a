// Tables shared with a second, real process.
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "apoyo.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "data/tablas.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::Proceso;

class OtroProceso : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(crea_origen(base / "origen", error)) << error;
        e.zubica = base.ruta().string() + "/";
        e.c_carpeta = e.zubica;
        e.zudat = e.zubica + "datos/";
        ASSERT_TRUE(t.abrir("contador"));
        ASSERT_TRUE(t.abrir("rreporte"));
        t.cierra_todas();
    }
    prueba::Carpeta base;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
};

TEST_F(OtroProceso, UnaTablaExclusivaDeOtroNoAbreConLosDosAvisos) {
    fs::path ruta = base / "datos/contador.dbf";
    Proceso otro({prueba::ayudante(), "exclusivo", ruta.string()});
    ASSERT_EQ(otro.linea(), "listo");
    EXPECT_FALSE(t.abrir("contador"));
    ASSERT_EQ(avisos.mensajes.size(), 2u);
    EXPECT_EQ(avisos.mensajes[0].texto,
              "Error abriendo el archivo: \r" + ruta.string() + "\r" + t.ultimo_error());
    EXPECT_EQ(avisos.mensajes[1].texto,
              "Verifique sus Datos. Error abriendo el archivo: \r" + ruta.string());
    EXPECT_NE(t.ultimo_error().find("exclusiva"), std::string::npos);
    EXPECT_EQ(otro.termina(), 0);
    EXPECT_TRUE(t.abrir("contador"));
}

TEST_F(OtroProceso, JBloqueoEsperaMientrasElOtroTieneLaTabla) {
    Proceso otro({prueba::ayudante(), "bloquea", (base / "datos/contador.dbf").string()});
    ASSERT_EQ(otro.linea(), "listo");
    ASSERT_TRUE(t.abrir("contador"));
    int esperas = 0;
    std::string respuesta;
    reloj.al_esperar = [&](auto) {
        if (++esperas == 5) {
            EXPECT_FALSE(t.actual().bloquea()) << "still held by the other process";
            otro.di("suelta");
            respuesta = otro.linea();
        }
    };
    EXPECT_TRUE(t.j_bloqueo());
    EXPECT_EQ(respuesta, "suelto");
    EXPECT_EQ(esperas, 5);
    EXPECT_TRUE(avisos.preguntas.empty());
    EXPECT_EQ(otro.termina(), 0);
}

TEST_F(OtroProceso, MatarAlQueAgregaDejaUnaTablaEntera) {
    fs::path ruta = base / "datos/rreporte.dbf";
    {
        Proceso otro({prueba::ayudante(), "agrega", ruta.string()});
        ASSERT_EQ(otro.linea(), "listo");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let it append a while
        otro.mata();
    }
    ASSERT_TRUE(t.abrir("rreporte"));
    auto& r = t.actual();
    std::uint32_t n = r.cuenta();
    ASSERT_GE(n, 1u);
    // Every counted record is whole; at most one more was written but not yet counted.
    std::uint32_t cabecera = 32 + 32 * 2 + 1 + 263, largo = 1 + 8 + 200;
    auto tam = fs::file_size(ruta);
    EXPECT_GE(tam, cabecera + std::uint64_t(n) * largo);
    EXPECT_LE((tam - cabecera) / largo, n + 1);
    std::uint32_t vistos = 0;
    r.recorre([&](dbf::Tabla& x) {
        ++vistos;
        EXPECT_EQ(recorta(x.texto("linea")), "registro " + std::to_string(x.recno()));
        EXPECT_EQ(x.fecha_hora("fecha").fecha, (dbf::Fecha{2024, 1, 2}));
        return true;
    });
    EXPECT_EQ(vistos, n);
    ASSERT_TRUE(r.agrega({{"linea", "despues"}}));
    t.cierra_todas();
    std::string salida = prueba::python(
        "import dbfread\n"
        "t = list(dbfread.DBF(\"" +
        ruta.string() +
        "\"))\n"
        "print(len(t), t[-1][\"LINEA\"].strip())\n");
    EXPECT_EQ(salida, std::to_string(n + 1) + " despues\n");
}

// Two stations appending batches of 22 to one log: each batch lands whole
// and together, a reader never counts part of one, and killing a writer
// leaves only whole batches counted.
TEST_F(OtroProceso, LotesDeDosEstacionesNoSeMezclan) {
    fs::path ruta = base / "datos/rreporte.dbf";
    ASSERT_TRUE(t.abrir("rreporte"));  // made from its pristine copy
    // The other writer holds the header lock a while: real waits between tries.
    RelojSistema sistema;
    std::string error;
    auto tabla = dbf::Tabla::abre(ruta, dbf::Apertura::compartida, error, &sistema);
    ASSERT_TRUE(tabla) << error;
    auto& r = *tabla;
    const dbf::FechaHora f{{2024, 1, 2}, 3, 4, 5, 0};
    {
        Proceso otro({prueba::ayudante(), "lotes", ruta.string()});
        ASSERT_EQ(otro.linea(), "listo");
        for (int lote = 1; lote <= 40; ++lote) {
            std::vector<dbf::Valores> registros;
            for (int k = 1; k <= 22; ++k)
                registros.push_back(
                    {{"fecha", f},
                     {"linea", "A " + std::to_string(lote) + " " + std::to_string(k)}});
            ASSERT_TRUE(r.agrega_lote(registros)) << r.error();
            EXPECT_EQ(recorta(r.texto("linea")), "A " + std::to_string(lote) + " 22");
            EXPECT_EQ(r.cuenta() % 22, 0u) << "a reader counted part of a batch";
        }
        otro.mata();
    }
    std::uint32_t n = r.cuenta();
    ASSERT_EQ(n % 22, 0u);
    std::map<std::string, int> siguiente_lote = {{"A", 1}, {"B", 1}};
    std::string quien;
    int lote = 0, k = 22;
    r.recorre([&](dbf::Tabla& x) {
        std::vector<std::string> partes;
        std::istringstream palabras(x.texto("linea"));
        for (std::string w; palabras >> w;) partes.push_back(w);
        EXPECT_EQ(partes.size(), 3u);
        if (partes.size() != 3) return false;
        if (k == 22) {  // a batch starts: the writer's next one
            quien = partes[0];
            lote = std::stoi(partes[1]);
            EXPECT_EQ(lote, siguiente_lote[quien]++) << x.recno();
            k = 0;
        }
        EXPECT_EQ(partes[0], quien) << "batches mixed at record " << x.recno();
        EXPECT_EQ(std::stoi(partes[1]), lote) << x.recno();
        EXPECT_EQ(std::stoi(partes[2]), ++k) << x.recno();
        return true;
    });
    EXPECT_EQ(siguiente_lote["A"], 41);
    EXPECT_GT(siguiente_lote["B"], 1);
}

}  // namespace
}  // namespace tarvesk
