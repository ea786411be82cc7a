#include "zreports/zeta_requerida.h"

#include <gtest/gtest.h>

#include "instalacion.h"

using namespace tarvesk;

namespace {

dbf::FechaHora fh(int a, int m, int d, int h, int mi = 0) {
    return {{a, m, d}, h, mi, 0, 0};
}

}  // namespace

TEST(ZetaRequerida, IntervaloYFacturasDesdeLaUltima) {
    struct Caso {
        dbf::FechaHora ultima, ahora;
        double horaz;
        bool facturas, requerida;
    } casos[] = {
        {fh(2024, 1, 31, 20), fh(2024, 2, 1, 19, 59), 24, true, false},  // a minute short
        {fh(2024, 1, 31, 20), fh(2024, 2, 1, 20), 24, true, true},
        {fh(2024, 1, 31, 20), fh(2024, 2, 2, 20), 24, false, false},  // no sales: nothing to close
        {fh(2024, 2, 28, 22), fh(2024, 3, 1, 21), 48, true, false},   // leap day counted
        {fh(2024, 2, 28, 22), fh(2024, 3, 1, 22), 48, true, true},
        {fh(2024, 12, 31, 23), fh(2025, 1, 1, 23), 0, true, true},  // 0 counts as 24
        {fh(2024, 1, 1, 8), fh(2024, 1, 3, 9), 99, true, true},     // beyond 48 counts as 48
        {{}, fh(2024, 1, 3, 9), 24, true, false},                   // no Z recorded yet
    };
    for (const auto& c : casos)
        EXPECT_EQ(zeta_requerida(c.ultima, c.ahora, c.horaz, c.facturas), c.requerida)
            << c.ultima.fecha.dia << "/" << c.ultima.fecha.mes << " -> " << c.ahora.fecha.dia;
}

class ZetaRequeridaTablas : public prueba::Instalacion {
  protected:
    void ultima_z(const dbf::FechaHora& f) {
        ASSERT_TRUE(t.abrir("ximpresora"));
        ASSERT_TRUE(t.actual().primero());
        ASSERT_TRUE(t.actual().reemplaza("fecha", f));
        t.f_cerrar("ximpresora");
    }
    void registra(const dbf::FechaHora& f, const std::string& linea) {
        ASSERT_TRUE(t.abrir("rreporte"));
        ASSERT_TRUE(t.actual().agrega({{"fecha", f}, {"linea", linea}}));
        t.f_cerrar("rreporte");
    }
};

TEST_F(ZetaRequeridaTablas, SoloFacturasPosterioresALaUltimaZ) {
    e.c_horaz = 24;
    ultima_z(fh(2024, 1, 30, 20));
    reloj.fija(std::chrono::system_clock::now());  // any moment long after
    registra(fh(2024, 1, 30, 10), "<FACTURA>");    // before the Z
    registra(fh(2024, 1, 31, 9), "<REPORTE-X>");   // a report is no sale
    EXPECT_FALSE(zeta_requerida(e, t, reloj));
    registra(fh(2024, 1, 31, 10), "<factura>");
    EXPECT_TRUE(zeta_requerida(e, t, reloj));
    EXPECT_FALSE(t.abierta("ximpresora"));
    EXPECT_FALSE(t.abierta("rreporte"));
}

TEST_F(ZetaRequeridaTablas, InstalacionNuevaNoDetieneNada) {
    registra(fh(2024, 1, 31, 10), "<FACTURA>");
    EXPECT_FALSE(zeta_requerida(e, t, reloj));
}

// The log is read from its end: an invoice far behind many later records,
// one deleted, and the records before the Z, shared and exclusive alike.
TEST_F(ZetaRequeridaTablas, LogLargoLeidoDesdeElFinal) {
    struct Caso {
        const char* nombre;
        int informes_despues;  // X reports logged after the invoice
        bool borrada;          // the invoice was deleted from the log
        bool requerida;
    } casos[] = {
        {"factura cerca del final", 3, false, true},
        {"factura tras varias ventanas de lectura", 700, false, true},
        {"factura borrada", 700, true, false},
    };
    for (bool exclusivo : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (exclusivo ? ", exclusiva" : ", compartida"));
            e.swexclusivo = true;  // to empty the log
            e.c_horaz = 24;
            ultima_z(fh(2024, 1, 30, 20));
            reloj.fija(std::chrono::system_clock::now());
            ASSERT_TRUE(t.abrir("rreporte"));
            auto& log = t.actual();
            ASSERT_TRUE(log.zap());
            for (int i = 0; i < 500; ++i)  // before the Z: they never count
                ASSERT_TRUE(log.agrega({{"fecha", fh(2024, 1, 29, 10)}, {"linea", "<FACTURA>"}}));
            ASSERT_TRUE(log.agrega({{"fecha", fh(2024, 1, 30, 20)}, {"linea", "<REPORTE-Z>"}}));
            ASSERT_TRUE(log.agrega({{"fecha", fh(2024, 1, 31, 9)}, {"linea", "<FACTURA>"}}));
            if (c.borrada) {
                ASSERT_TRUE(log.borra());
            }
            for (int i = 0; i < c.informes_despues; ++i)
                ASSERT_TRUE(log.agrega({{"fecha", fh(2024, 1, 31, 11)}, {"linea", "<REPORTE-X>"}}));
            t.f_cerrar("rreporte");
            e.swexclusivo = exclusivo;
            EXPECT_EQ(zeta_requerida(e, t, reloj), c.requerida);
        }
}
