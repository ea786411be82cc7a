// Opening, configuring and closing the serial port on real terminals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "banco.h"
#include "driver/transporte.h"

namespace {

TEST(RutaPuerto, VariableDNCOMOTtyS) {
    setenv("DN_COM3", "/dev/pts/77", 1);
    unsetenv("DN_COM4");
    struct Caso {
        const char* puerto;
        bool vale;
        const char* ruta;
    } casos[] = {
        {"3", true, "/dev/pts/77"}, {"4", true, "/dev/ttyS3"}, {"12", true, "/dev/ttyS11"},
        {"1", true, "/dev/ttyS0"},  {"123", false, ""},        {"", false, ""},
        {"a", false, ""},           {"0", false, ""},          {"-1", false, ""},
    };
    for (const auto& c : casos) {
        char ruta[64] = {};
        EXPECT_EQ(dn::sRuta_Puerto(c.puerto, ruta, sizeof ruta), c.vale) << c.puerto;
        if (c.vale) {
            EXPECT_STREQ(ruta, c.ruta) << c.puerto;
        }
    }
    unsetenv("DN_COM3");
}

class Serie : public ::testing::Test {
  protected:
    void SetUp() override {
        dn::sReiniciar_Estado();
        ASSERT_EQ(openpty(&maestro, &esclavo, nombre, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(esclavo, &t);
        t.c_lflag |= ECHO | ICANON;
        t.c_iflag |= IXON | ICRNL;
        t.c_cflag |= PARENB;
        cfsetspeed(&t, B38400);
        tcsetattr(esclavo, TCSANOW, &t);
        antes = t;
    }
    void TearDown() override {
        PFcierrapuerto();
        unsetenv("DN_COM1");
        close(esclavo);
        close(maestro);
        dn::sReiniciar_Estado();
    }
    int maestro = -1, esclavo = -1;
    char nombre[128] = {};
    termios antes{};
};

// A host that closed its standard output: the port must not take descriptor
// 1, or every trace line would travel to the printer.
TEST_F(Serie, LasTrazasNoVanALaImpresoraSiElAnfitrionCerroSuSalida) {
    setenv("DN_COM1", nombre, 1);
    pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        close(1);
        char uno[] = "1";
        PFabrepuerto(uno);
        PFcierrapuerto();
        _exit(0);
    }
    int st = 0;
    ASSERT_EQ(waitpid(hijo, &st, 0), hijo);
    ASSERT_TRUE(WIFEXITED(st));
    fcntl(maestro, F_SETFL, fcntl(maestro, F_GETFL) | O_NONBLOCK);
    char b[256];
    ssize_t n = read(maestro, b, sizeof b);
    EXPECT_LE(n, 0) << std::string(b, n > 0 ? size_t(n) : 0);
}

TEST_F(Serie, Linea9600_8N1SinControlDeFlujoYExclusiva) {
    setenv("DN_COM1", nombre, 1);
    char uno[] = "1";
    testing::internal::CaptureStdout();
    ASSERT_STREQ(PFabrepuerto(uno), "OK");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Abri el Puerto serial \n");
    termios t{};
    ASSERT_EQ(tcgetattr(esclavo, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | ICRNL | INPCK), 0u);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 1) << "blocking between answers";
    int exclusiva = 0;
    ASSERT_EQ(ioctl(dn::estado.serie, TIOCGEXCL, &exclusiva), 0);
    EXPECT_EQ(exclusiva, 1);
    EXPECT_EQ(fcntl(dn::estado.serie, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ASSERT_STREQ(PFcierrapuerto(), "OK");
    EXPECT_EQ(dn::estado.serie, -1);
    ASSERT_EQ(tcgetattr(esclavo, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B38400)) << "the settings found are put back";
    EXPECT_EQ(t.c_lflag & ICANON, tcflag_t(ICANON));
}

TEST_F(Serie, PuertoInexistente) {
    setenv("DN_COM1", "/dev/no-existe-dn", 1);
    char uno[] = "1";
    testing::internal::CaptureStdout();
    EXPECT_STREQ(PFabrepuerto(uno), "ER");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "No se pudo abrir el puerto COM (/dev/no-existe-dn) \n");
    EXPECT_EQ(dn::estado.conexion, -1);
    EXPECT_STREQ(PFSerial(), "NP");
}

TEST_F(Serie, PuertoQueRechazaLaConfiguracionYLuegoAbre) {
    setenv("DN_COM1", "/dev/null", 1);
    char uno[] = "1";
    testing::internal::CaptureStdout();
    EXPECT_STREQ(PFabrepuerto(uno), "ER");
    const std::string trazas = testing::internal::GetCapturedStdout();
    EXPECT_NE(trazas.find("Error pidiendo la configuración de puerto serie.\n"), std::string::npos);
    EXPECT_NE(trazas.find("Error Pidiendo configuración de Puerto\n"), std::string::npos);
    EXPECT_NE(trazas.find("Error configurando el puerto Serial"), std::string::npos);
    EXPECT_EQ(dn::estado.conexion, -1);
    EXPECT_EQ(dn::estado.serie, -1) << "the handle is closed";
    setenv("DN_COM1", nombre, 1);
    EXPECT_STREQ(PFabrepuerto(uno), "OK");
}

}  // namespace
