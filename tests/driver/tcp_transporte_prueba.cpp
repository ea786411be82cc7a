// The TCP path: connecting, one request per connection with the reconnection
// pause, and the answer collection with its 4-byte rule and 5 s budget,
// against the simulator and against a bare printer on 127.0.0.1.
#include <gtest/gtest.h>

#include <thread>

#include "driver/estado.h"
#include "puerto_tcp.h"
#include "tcp_banco.h"

namespace {

using dornix::Trozo;
using prueba::BancoTcp;
using prueba::Texto;

// A port on 127.0.0.1 where nothing listens.
std::string puerto_cerrado() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in d{};
    d.sin_family = AF_INET;
    d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&d), sizeof d);
    socklen_t largo = sizeof d;
    getsockname(s, reinterpret_cast<sockaddr*>(&d), &largo);
    close(s);
    return std::to_string(ntohs(d.sin_port));
}

// Runs f with standard output captured; returns the traces.
template <class F>
std::string trazas(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

TEST(TcpApertura, NadieEscuchaDaERYLuegoNP) {
    BancoTcp b;
    Texto host("127.0.0.1"), servicio(puerto_cerrado());
    const char* r = nullptr;
    const std::string t = trazas([&] { r = PFabrepuertoWiFi(host, servicio); });
    EXPECT_STREQ(r, "ER");
    EXPECT_EQ(t, "Soy abrir Socket\nUnable to connect to server!\n");
    EXPECT_EQ(dn::estado.conexion, -1);
    EXPECT_EQ(dn::estado.transporte, 0);
    EXPECT_STREQ(PFtotal(), "NP");
    EXPECT_STREQ(PFSerial(), "NP");
    EXPECT_STREQ(PFultimo(), "NP");
}

TEST(TcpApertura, NombreQueNoSeResuelveDaER) {
    BancoTcp b;
    Texto host("impresora.invalid"), servicio("9100");
    const char* r = nullptr;
    const std::string t = trazas([&] { r = PFabrepuertoWiFi(host, servicio); });
    EXPECT_STREQ(r, "ER");
    EXPECT_NE(t.find("getaddrinfo failed with error: "), std::string::npos) << t;
}

TEST(TcpApertura, CierreLiberaYVuelveANP) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    EXPECT_EQ(dn::estado.transporte, 1);
    EXPECT_STREQ(PFcierrapuerto(), "OK");
    EXPECT_EQ(dn::estado.transporte, -1);
    EXPECT_EQ(dn::estado.socket, -1);
    EXPECT_STREQ(dn::estado.host, "");
    EXPECT_STREQ(PFcierrapuerto(), "NP");
    EXPECT_STREQ(PFSerial(), "NP");
}

TEST(TcpEnvio, SegundoComandoTrasEnvioFallidoY100msVaEnConexionNueva) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFSerial(), "OK");
    ASSERT_EQ(b.conexiones.size(), 1u);
    EXPECT_EQ(b.conexiones[0].recibido, std::string("\x02\x20\x80\x03") + "00A5")
        << "the first command goes out on the opening connection, frame only";

    const int64_t antes = b.t;
    const std::string t = trazas([] { EXPECT_STREQ(PFLeereloj(), "OK"); });
    ASSERT_EQ(b.conexiones.size(), 2u);
    EXPECT_EQ(b.conexiones[1].aceptada_ms - antes, 100) << "the reconnection pause";
    EXPECT_EQ(b.conexiones[1].recibido.substr(0, 3), std::string("\x02\x21Y"));
    EXPECT_EQ(b.conexiones[0].recibido.size(), 8u) << "nothing more on the old connection";
    EXPECT_EQ(t.rfind("Soy abrir Socket\n", 0), 0u) << t;

    // And so on: every request on a connection of its own.
    ASSERT_STREQ(PFLeereloj(), "OK");
    EXPECT_EQ(b.conexiones.size(), 3u);
    EXPECT_EQ(b.peticiones().size(), 3u);
}

TEST(TcpEnvio, SinReconexionPosibleElComandoDaER) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFSerial(), "OK");
    // The printer goes away: both attempts fail, each followed by its pause.
    close(b.escucha);
    b.escucha = -1;
    const int64_t antes = b.t;
    const std::string t = trazas([] { EXPECT_STREQ(PFLeereloj(), "ER"); });
    EXPECT_EQ(b.t - antes, 200);
    EXPECT_EQ(t,
              "Soy abrir Socket\nUnable to connect to server!\n"
              "Soy abrir Socket\nUnable to connect to server!\n");
    EXPECT_STREQ(PFcierrapuerto(), "OK");
}

// The answer of the bare printer for one request, as its pieces.
BancoTcp::Respondedor guion(std::function<std::vector<Trozo>(const std::string&)> f) {
    return [f](const dornix::Peticion& p, int) {
        return f(prueba::respuesta_ok(p.secuencia, dornix::separa(p.carga).codigo, {"1250"}));
    };
}

TEST(TcpRecogida, BytesAntesDelSTXNoSeGuardan) {
    BancoTcp b;
    b.responder = guion([](const std::string& r) { return std::vector<Trozo>{{0, "#?@!" + r}}; });
    ASSERT_STREQ(b.abre(), "OK");
    const std::string t = trazas([] { EXPECT_STREQ(PFSerial(), "OK"); });
    EXPECT_EQ(dn::estado.ultima[0], char(dn::STX));
    EXPECT_STREQ(PFultimo(), "OK,0600,0000,1250");
    EXPECT_NE(t.find("Activare STX con tope(0)\n"), std::string::npos) << t;
}

TEST(TcpRecogida, DC2YRespuesta3sDespuesSeRecoge) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("ocupada:3000");
    const int64_t antes = b.t;
    const std::string t = trazas([] { EXPECT_STREQ(PFSerial(), "OK"); });
    EXPECT_GE(b.t - antes, 3000);
    EXPECT_LT(b.t - antes, 3300);
    EXPECT_NE(t.find("Soy WAIT_FOR_MF(\x12) con tope(0)\n"), std::string::npos) << t;
    EXPECT_EQ(dn::estado.ultima[0], char(dn::STX)) << "the DC2s are not stored";
    EXPECT_NE(std::string(PFultimo()).find("DNX0000123"), std::string::npos);
}

TEST(TcpRecogida, RespuestaQueNecesitaMasDe5sEsTO) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFSerial(), "OK");
    const std::string previa = PFultimo();
    b.falla("ocupada:5250");
    const int64_t antes = b.t;
    const std::string t = trazas([] { EXPECT_STREQ(PFLeereloj(), "TO"); });
    EXPECT_EQ(b.t - antes - 100, 5000) << "the budget runs from the start of the collection";
    EXPECT_NE(t.find("Hay timeout (20)\n"), std::string::npos) << t;
    EXPECT_EQ(PFultimo(), previa) << "a time-out leaves the previous answer in place";
    EXPECT_STREQ(PFLeereloj(), "OK") << "the next command still works";
}

TEST(TcpRecogida, NadaEn5sEsTOConSusDosTrazas) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("sin_respuesta");
    const int64_t antes = b.t;
    const std::string t = trazas([] { EXPECT_STREQ(PFSerial(), "TO"); });
    EXPECT_EQ(b.t - antes, 5000);
    EXPECT_EQ(t, "Timeout (20)\nHay timeout (20)\n");
}

// Answers that never complete end with the same 5 s budget: no STX, no ETX.
TEST(TcpRecogida, SinSTXOSinETXTerminaA5s) {
    struct Caso {
        const char* nombre;
        std::function<std::vector<Trozo>(const std::string&)> piezas;
    } casos[] = {
        {"sin STX",
         [](const std::string& r) {
             return std::vector<Trozo>{{0, r.substr(1)}};
         }},
        {"sin ETX",
         [](const std::string& r) {
             return std::vector<Trozo>{{0, r.substr(0, r.size() - 5)}};
         }},
        {"goteo sin fin",
         [](const std::string&) {
             std::vector<Trozo> v;
             for (int64_t us = 0; us < 8'000'000; us += 200'000) v.push_back({us, "abcd"});
             return v;
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        BancoTcp b;
        b.responder = guion(c.piezas);
        ASSERT_STREQ(b.abre(), "OK");
        const int64_t antes = b.t;
        const std::string t = trazas([] { EXPECT_STREQ(PFSerial(), "TO"); });
        EXPECT_EQ(b.t - antes, 5000);
        EXPECT_NE(t.find("Hay timeout (20)\n"), std::string::npos) << t;
    }
}

// 1 to 3 checksum characters arriving after the ETX, alone in the socket.
TEST(TcpRecogida, SumaQueLlegaSolaNoDetieneLaRecogida) {
    for (size_t tarde = 1; tarde <= 3; ++tarde) {
        SCOPED_TRACE(tarde);
        BancoTcp b;
        b.responder = guion([tarde](const std::string& r) {
            return std::vector<Trozo>{{0, r.substr(0, r.size() - tarde)},
                                      {100'000, r.substr(r.size() - tarde)}};
        });
        ASSERT_STREQ(b.abre(), "OK");
        const int64_t antes = b.t;
        EXPECT_STREQ(PFsubtotal(), "OK,0,0000,1250");
        EXPECT_LE(b.t - antes, 250) << "one pause, not the 5 s budget";
    }
}

TEST(TcpRecogida, RespuestaEnteraNoEsperaLaPausa) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    const int64_t antes = b.t;
    EXPECT_STREQ(PFSerial(), "OK");
    EXPECT_EQ(b.t - antes, 0);
}

TEST(TcpRecogida, RespuestaEnTrozosSeGuardaEntera) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFSerial(), "OK");
    const std::string entera = PFultimo();
    b.falla("partida:4:300");
    const int64_t antes = b.t;
    EXPECT_STREQ(PFSerial(), "OK");
    EXPECT_EQ(PFultimo(), entera);
    EXPECT_EQ(b.t - antes, 100 + 900) << "each pause ends as the next piece arrives";
}

TEST(TcpRecogida, RespuestaDeErrorDaSuCodigo) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("error:05:0008");
    EXPECT_STREQ(PFtotal(), "ER,05");
    b.falla("error:05:0001");
    EXPECT_STREQ(PFtotal(), "OK");
}

// The demo's own server, in real time: the reconnection really happens.
TEST(TcpTiempoReal, SimuladorDeLaDemo) {
    prueba::Carpeta carpeta;
    dornix::Ajustes a;
    a.carpeta = carpeta.ruta();
    dornix::Simulador sim(a);
    dornix::SimTcp servidor(sim);
    dn::sReiniciar_Estado();
    Texto host("127.0.0.1"), servicio(std::to_string(servidor.puerto()));
    ASSERT_STREQ(PFabrepuertoWiFi(host, servicio), "OK");
    EXPECT_STREQ(PFSerial(), "OK");
    EXPECT_STREQ(PFLeereloj(), "OK");
    char n[] = "N";
    EXPECT_EQ(std::string(PFestatus(n)).rfind("OK,0,0000,", 0), 0u);
    EXPECT_STREQ(PFcierrapuerto(), "OK");
    dn::sReiniciar_Estado();
    EXPECT_NE(carpeta.lee("diario.jsonl").find("\"codigo\":\"38\""), std::string::npos);
}

}  // namespace
