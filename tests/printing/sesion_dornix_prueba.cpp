// Dornix session routines through the real DN64.so and the printer
// simulator, over loopback TCP and over a pseudo-terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comun/avisos_grabados.h"
#include "printing/familia.h"
#include "printing/sesion_impresora.h"
#include "puerto_pty.h"
#include "puerto_tcp.h"
#include "simulador.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

class SesionDornix : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construido";
        carpeta = fs::temp_directory_path() / ("tarvesk-dornix-" + std::to_string(getpid()));
        fs::remove_all(carpeta);
        fs::create_directories(carpeta);
        e.c_modelo = "3";
        e.c_tipo = "1";
        e.c_puerto = "COM3";
        e.zubica = carpeta.string() + "/";
        s = vincula(e, a, TARVESK_BANCO);
        ASSERT_TRUE(a.mensajes.empty()) << a.mensajes[0].texto;
    }
    void TearDown() override {
        std::string b;
        if (s) s->llama("PFcierrapuerto", {}, b);  // the driver keeps one connection per process
        unsetenv("DN_COM3");
        fs::remove_all(carpeta);
    }

    static dornix::Ajustes ajustes() {
        dornix::Ajustes a;
        a.registro = "DNX0000123";
        a.rif = "J-31234567-8";
        return a;
    }
    dornix::Simulador sim{ajustes()};
    fs::path carpeta;
    Estado e;
    AvisosGrabados a;
    std::unique_ptr<SesionImpresora> s;
};

// An address forces the network whatever c_tipo says; the identity's
// registration is the first data field, after "OK" and the two status words.
TEST_F(SesionDornix, PorTcpIdentidadYContadores) {
    dornix::SimTcp red(sim);
    e.c_ip = "127.0.0.1";
    e.c_puerta = std::to_string(red.puerto());
    ASSERT_TRUE(s->f_abrirpuerto());
    EXPECT_TRUE(s->f_estatusimpresora());

    V zfiscal(20);
    ASSERT_TRUE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(elemento(zfiscal, 1), "OK");
    EXPECT_EQ(elemento(zfiscal, s->posiciones().registro), "DNX0000123");
    auto identidad = lee_estatus(e, "est_001.txt");
    ASSERT_TRUE(identidad);
    EXPECT_TRUE(contiene_rif(*identidad, "312345678"));

    std::string b;
    EXPECT_TRUE(s->llama("PFrepz", {}, b));
    V zdatosf(20);
    ASSERT_TRUE(s->f_datosfiscales(zdatosf));
    EXPECT_GE(zdatosf.size(), 12u);
    EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_zeta), "0001");
    long factura =
        sim.con_impresora([](dornix::Impresora& i) { return i.jornada().ultima_factura; });
    EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_factura), dornix::cifras(factura, 8));
    EXPECT_EQ(sim.con_impresora([](dornix::Impresora& i) { return i.ultima_z(); }), 1);

    s->f_cerrarpuerto();  // leaves the driver's connection as it is
    EXPECT_TRUE(s->f_estatusimpresora());
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionDornix, PorPseudoTerminalConElNumeroDelPuerto) {
    dornix::SimPty pty(sim);
    dornix::HiloPty hilo(pty);
    setenv("DN_COM3", pty.ruta().c_str(), 1);
    ASSERT_TRUE(s->f_abrirpuerto());
    V zfiscal;
    ASSERT_TRUE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(elemento(zfiscal, s->posiciones().registro), "DNX0000123");
}

// A two-digit port on the device the installation maps it to: COM12 is
// port 12 (never 2), and nobody has set DN_COM12 beforehand.
TEST_F(SesionDornix, PuertoDeDosCifrasEnElDispositivoDeLaInstalacion) {
    dornix::SimPty pty(sim);
    dornix::HiloPty hilo(pty);
    unsetenv("DN_COM12");
    unsetenv("DN_COM2");
    std::ofstream(carpeta / "tarvesk.ini")
        << "com2=" << (carpeta / "no-existe").string() << "\ncom12=" << pty.ruta() << "\n";
    e.c_puerto = "COM12";
    ASSERT_TRUE(s->f_abrirpuerto()) << (a.mensajes.empty() ? "" : a.mensajes[0].texto);
    V zfiscal;
    ASSERT_TRUE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(elemento(zfiscal, s->posiciones().registro), "DNX0000123");
    unsetenv("DN_COM12");
}

TEST_F(SesionDornix, SinImpresoraLaAperturaMuestraLasTresRespuestas) {
    setenv("DN_COM3", (carpeta / "no-existe").c_str(), 1);
    EXPECT_FALSE(s->f_abrirpuerto());
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_EQ(a.mensajes[0].texto, "Error en el estatus de apertura (ERNPER)");
    V zfiscal(20, "x");
    EXPECT_FALSE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(zfiscal, V(20, "x"));
}

}  // namespace
}  // namespace tarvesk
