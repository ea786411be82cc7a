// Exact bytes on the wire, read from a raw pseudo-terminal, and the judging
// of crafted answers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>

#include <cstring>

#include "banco.h"
#include "driver/trama.h"

namespace {

using prueba::Texto;

// The library on DN_COM1 = a bare pty; the test plays the printer by hand.
class PtyCrudo : public ::testing::Test, public prueba::RelojDeBanco {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&maestro, &esclavo, nombre, nullptr, nullptr), 0);
        fcntl(maestro, F_SETFL, O_NONBLOCK);
        setenv("DN_COM1", nombre, 1);
        dn::sReiniciar_Estado();
        dn::sFijar_Reloj(&seam);
        char uno[] = "1";
        testing::internal::CaptureStdout();
        ASSERT_STREQ(PFabrepuerto(uno), "OK");
        trazas_apertura = testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        PFcierrapuerto();
        dn::sFijar_Reloj(nullptr);
        dn::sReiniciar_Estado();
        unsetenv("DN_COM1");
        close(esclavo);
        close(maestro);
    }
    // Everything the library has written so far (or its first `hasta` bytes).
    std::string escrito(size_t hasta = SIZE_MAX) {
        std::string s;
        char b[1024];
        while (s.size() < hasta && prueba::legible(maestro, 20)) {
            const ssize_t n = read(maestro, b, sizeof b);
            if (n <= 0) break;
            s.append(b, size_t(n));
        }
        return s;
    }
    // The frame part of a request buffer: up to and including the checksum.
    std::string trama() {
        const std::string s = escrito();
        EXPECT_EQ(s.size() % 500, 0u) << "a request occupies 500 bytes";
        return s.substr(0, s.find('\0'));
    }
    void responde(const std::string& bytes) {
        ASSERT_EQ(write(maestro, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    int maestro = -1, esclavo = -1;
    char nombre[128] = {};
    std::string trazas_apertura;
};

std::string con_suma(std::string t) {
    return t + dornix::suma_trama(t);
}

// An answer with literal status word texts.
std::string respuesta(const char* e1, const char* e2, const std::string& datos) {
    return con_suma(std::string("\x02\x20H\x1C") + e1 + "\x1C" + e2 + "\x1C" + datos + "\x03");
}

TEST_F(PtyCrudo, PrimerYSegundoComandoDespuesDeCargar) {
    EXPECT_STREQ(PFAbreNF(), "TO");
    const std::string todo = escrito();
    ASSERT_EQ(todo.size(), 500u);
    EXPECT_EQ(todo.substr(0, 8), std::string("\x02\x20\x48\x03"
                                             "006D",
                                             8));
    EXPECT_EQ(todo.find_first_not_of('\0', 8), std::string::npos) << "NUL padding to 500";
    EXPECT_STREQ(PFCierraNF(), "TO");
    EXPECT_EQ(trama(), std::string("\x02\x21\x4A\x1C\x4E\x03"
                                   "00DA",
                                   10));
}

TEST_F(PtyCrudo, OrdenesDeReportes) {
    struct Caso {
        const char* nombre;
        std::function<const char*()> llamada;
        std::string carga;
    } casos[] = {
        {"PFrepz", [] { return PFrepz(); }, "9\x1CZ\x1CS"},
        {"PFrepx", [] { return PFrepx(); }, "9\x1CX\x1CN"},
        {"PFrepxconsulta", [] { return PFrepxconsulta(); }, "9\x1CX\x1CS"},
        {"PFRepMemoriaNumero",
         [] {
             Texto d("12"), h("15"), t("C");
             return PFRepMemoriaNumero(d, h, t);
         },
         ";\x1C"
         "0012\x1C"
         "0015\x1C"
         "C"},
        {"PFRepMemoriaNumero vacio",
         [] {
             Texto d(""), h("3"), t("R");
             return PFRepMemoriaNumero(d, h, t);
         },
         ";\x1C"
         "0000\x1C"
         "0003\x1C"
         "R"},
        {"PFrepMemNF",
         [] {
             Texto d("250101"), h("251231"), t("R");
             return PFrepMemNF(d, h, t);
         },
         ":\x1C"
         "250101\x1C"
         "251231\x1C"
         "R"},
        {"PFrepmemauditorapn",
         [] {
             Texto d("000112"), h("000115"), t("T");
             return PFrepmemauditorapn(d, h, t);
         },
         "=\x1C"
         "112\x1C"
         "115\x1C"
         "T"},
        {"PFestatus",
         [] {
             Texto n("N");
             return PFestatus(n);
         },
         "8\x1CN"},
        {"PFSerial", [] { return PFSerial(); }, "\x80"},
        {"PFLeereloj", [] { return PFLeereloj(); }, "Y"},
        {"PFGaveta", [] { return PFGaveta(); }, "{"},
        {"PFLineaNF",
         [] {
             Texto t("a\tb\xFC");
             return PFLineaNF(t);
         },
         "I\x1C"
         "a_b_"},
        {"PFLineaNF vacio",
         [] {
             Texto t("");
             return PFLineaNF(t);
         },
         "I\x1C"},
        {"PFcambiofecha",
         [] {
             Texto f("251224"), h("1830");
             return PFcambiofecha(f, h);
         },
         "X\x1C"
         "251224\x1C"
         "1830"},
        {"PFcambiofecha sin hora",
         [] {
             Texto f("251224"), h("");
             return PFcambiofecha(f, h);
         },
         "X\x1C"
         "251224\x1C"},
    };
    for (auto& c : casos) {
        EXPECT_STREQ(c.llamada(), "TO") << c.nombre;
        const std::string t = trama();
        ASSERT_GE(t.size(), 7u) << c.nombre;
        EXPECT_EQ(t.substr(2, t.size() - 7), c.carga) << c.nombre;
        EXPECT_EQ(t.substr(t.size() - 4), dornix::suma_trama(t)) << c.nombre;
    }
}

TEST(Secuencia, CicloDe96) {
    dn::sReiniciar_Estado();
    std::vector<int> vistos;
    for (int i = 1; i <= 193; ++i) vistos.push_back(dn::sSiguiente_Secuencia());
    EXPECT_EQ(vistos[0], 0x20);
    EXPECT_EQ(vistos[94], 0x7E);
    EXPECT_EQ(vistos[95], 0x1F);
    EXPECT_EQ(vistos[96], 0x20);
    EXPECT_EQ(vistos[191], 0x1F);
    EXPECT_EQ(*std::min_element(vistos.begin(), vistos.end()), 0x1F);
    EXPECT_EQ(*std::max_element(vistos.begin(), vistos.end()), 0x7E);
    dn::sReiniciar_Estado();
}

TEST_F(PtyCrudo, SecuenciaEnElCable) {
    std::vector<int> vistos;
    for (int i = 1; i <= 97; ++i) {
        ASSERT_EQ(dn::sEnviar_Trama("{"), 1);
        const std::string t = escrito(500);
        ASSERT_EQ(t.size(), 500u);
        vistos.push_back(static_cast<unsigned char>(t[1]));
    }
    EXPECT_EQ(vistos[0], 0x20);
    EXPECT_EQ(vistos[94], 0x7E);
    EXPECT_EQ(vistos[95], 0x1F) << "frame 96";
    EXPECT_EQ(vistos[96], 0x20) << "frame 97";
}

TEST(Suma, HastaElPrimer03MasTres) {
    dn::sReiniciar_Estado();
    char t[dn::kTam];
    // 0x03 inside the payload: the sum covers STX, sequence and "A", plus 3.
    const int n = dn::sArmar_Trama("A\x03Z", t);
    EXPECT_EQ(std::string(t, size_t(n)), std::string("\x02\x20"
                                                     "A\x03Z\x03"
                                                     "0066",
                                                     10));
    EXPECT_EQ(0x02 + 0x20 + 0x41 + 3, 0x66);
    dn::sReiniciar_Estado();
}

// "%04X" of a sum above 0xFFFF has five digits; a frame that then leaves no
// room for its NUL is not sent, and its sequence byte is not spent.
TEST(Suma, CincoCifrasPasado0xFFFF) {
    dn::sReiniciar_Estado();
    char t[dn::kTam];
    const std::string alta(300, '\xFF');
    const int n = dn::sArmar_Trama(alta.c_str(), t);
    ASSERT_EQ(n, 2 + 300 + 1 + 5);
    EXPECT_EQ(2 + 0x20 + 300 * 255 + 3, 0x12AF9);
    EXPECT_EQ(std::string(t + n - 5, 5), "12AF9");
    EXPECT_EQ(t[n], 0);
    EXPECT_EQ(dornix::suma_trama(std::string(t, size_t(n - 5))), "12AF9")
        << "the simulator counts it the same way";

    const std::string llena(dn::kCargaMax, '\xFF');
    const uint8_t secuencia = dn::estado.secuencia;
    testing::internal::CaptureStdout();
    EXPECT_EQ(dn::sEnviar_Trama(llena.c_str()), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Comando demasiado largo"),
              std::string::npos);
    EXPECT_EQ(dn::estado.secuencia, secuencia);
    EXPECT_EQ(dn::sArmar_Trama(std::string(dn::kCargaMax, 'A').c_str(), t), 2 + 492 + 1 + 4)
        << "four digits still fit a full payload";
    dn::sReiniciar_Estado();
}

// The simulator reads the five digits and answers.
TEST(Suma, CincoCifrasContraElSimulador) {
    prueba::Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    Texto alto(std::string(400, '\xFF'));
    EXPECT_STREQ(PFappremotaenvio(alto), "OK");
    const auto d = b.diario();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_NE(d[0].find("\"suma_ok\":true"), std::string::npos) << d[0];
}

TEST_F(PtyCrudo, JuicioDeLaRespuesta) {
    struct Caso {
        const char* nombre;
        std::string bytes;
        const char* resultado;
        const char* error;
    } casos[] = {
        {"error 0008",
         respuesta("0600", "0008",
                   "ERROR\x1C"
                   "05"),
         "ER,05", "05"},
        {"error 0001 no es fallo",
         respuesta("0600", "0001",
                   "ERROR\x1C"
                   "05"),
         "OK", "05"},
        {"000e en minusculas vale 0",
         respuesta("0600", "000e",
                   "ERROR\x1C"
                   "07"),
         "OK", "07"},
        {"8000",
         respuesta("0600", "8000",
                   "ERROR\x1C"
                   "09"),
         "ER,09", "09"},
        {"codigo vacio", respuesta("0600", "0004", std::string("ERROR\x1C\0\0", 8)), "ER", ""},
        {"0008 sin ERROR", respuesta("0600", "0008", "1234"), "OK", ""},
    };
    for (auto& c : casos) {
        responde(c.bytes);
        EXPECT_STREQ(PFAbreNF(), c.resultado) << c.nombre;
        EXPECT_STREQ(dn::estado.error, c.error) << c.nombre;
        escrito();
    }
}

TEST_F(PtyCrudo, ErrorDeEnvioDevuelveElCodigoAnterior) {
    responde(respuesta("0600", "0008",
                       "ERROR\x1C"
                       "05"));
    EXPECT_STREQ(PFAbreNF(), "ER,05");
    // The far end is gone: the write fails, and the code of the last error answer stays.
    close(maestro);
    maestro = open("/dev/null", O_RDONLY);
    EXPECT_STREQ(PFAbreNF(), "ER,05");
}

TEST_F(PtyCrudo, TextosDeUltimoYEstatus) {
    responde(respuesta("0600", "0000",
                       "0001\x1C"
                       "abc"));
    Texto n("N");
    EXPECT_STREQ(PFestatus(n), "OK,0,0000,0001,abc");
    EXPECT_STREQ(PFultimo(), "OK,0600,0000,0001,abc");
}

}  // namespace
