// The result convention against the simulator: opening and closing, check
// failures, printer refusals, time-outs and the faults of a real line.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "banco.h"
#include "driver/trama.h"

namespace {

using prueba::Banco;
using prueba::Texto;

// Every command export of this half, with valid arguments.
const std::vector<std::pair<const char*, std::function<const char*()>>>& ordenes() {
    static const std::vector<std::pair<const char*, std::function<const char*()>>> o = {
        {"PFAbreNF", [] { return PFAbreNF(); }},
        {"PFLineaNF",
         [] {
             Texto t("x");
             return PFLineaNF(t);
         }},
        {"PFCierraNF", [] { return PFCierraNF(); }},
        {"PFCortar", [] { return PFCortar(); }},
        {"PFavanzapapel", [] { return PFavanzapapel(); }},
        {"PFGaveta", [] { return PFGaveta(); }},
        {"PFcambiofecha",
         [] {
             Texto f("251224"), h("1200");
             return PFcambiofecha(f, h);
         }},
        {"PFrepx", [] { return PFrepx(); }},
        {"PFrepxconsulta", [] { return PFrepxconsulta(); }},
        {"PFrepz", [] { return PFrepz(); }},
        {"PFrepMemNF",
         [] {
             Texto d("250101"), h("251231"), t("C");
             return PFrepMemNF(d, h, t);
         }},
        {"PFRepMemoriaNumero",
         [] {
             Texto d("1"), h("2"), t("C");
             return PFRepMemoriaNumero(d, h, t);
         }},
        {"PFrepmemauditorapf",
         [] {
             Texto d("250101"), h("251231"), t("C");
             return PFrepmemauditorapf(d, h, t);
         }},
        {"PFrepmemauditorapn",
         [] {
             Texto d("000101"), h("000102"), t("C");
             return PFrepmemauditorapn(d, h, t);
         }},
        {"PFestatus",
         [] {
             Texto n("N");
             return PFestatus(n);
         }},
        {"PFSerial", [] { return PFSerial(); }},
        {"PFLeereloj", [] { return PFLeereloj(); }},
        {"PFultimo", [] { return PFultimo(); }},
        {"PFcierrapuerto", [] { return PFcierrapuerto(); }},
    };
    return o;
}

TEST(Resultados, NPAntesDeAbrirYDespuesDeCerrarSinEnviarNada) {
    Banco b;
    for (const auto& [nombre, llamada] : ordenes()) EXPECT_STREQ(llamada(), "NP") << nombre;
    ASSERT_STREQ(b.abre(), "OK");
    EXPECT_STREQ(PFcierrapuerto(), "OK");
    EXPECT_STREQ(PFcierrapuerto(), "NP");
    for (const auto& [nombre, llamada] : ordenes()) EXPECT_STREQ(llamada(), "NP") << nombre;
    b.bombear();
    EXPECT_TRUE(b.diario().empty()) << "nothing reached the printer";
    EXPECT_EQ(dn::estado.secuencia, 0x1F);
}

TEST(Resultados, SegundaAperturaNoReabre) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    const int fd = dn::estado.serie;
    char otro[] = "7";
    EXPECT_STREQ(PFabrepuerto(otro), "OK");
    Texto host("127.0.0.1"), servicio("1");
    EXPECT_STREQ(PFabrepuertoWiFi(host, servicio), "OK");
    EXPECT_EQ(dn::estado.serie, fd);
    EXPECT_EQ(dn::estado.transporte, 0);
    EXPECT_STREQ(PFSerial(), "OK") << "the serial port stays in use";
}

TEST(Resultados, UltimoAntesDeTodoYAtravesDeUnCierre) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    EXPECT_STREQ(PFultimo(), "OK,");
    ASSERT_STREQ(PFSerial(), "OK");
    const std::string identidad = PFultimo();
    EXPECT_EQ(identidad, "OK,0600,0000,DNX0000123,J-31234567-8");
    PFcierrapuerto();
    ASSERT_STREQ(b.abre(), "OK");
    EXPECT_EQ(std::string(PFultimo()), identidad);
}

TEST(Resultados, EstatusNLlevaFacturaYZetaDondeLasLeeLaAplicacion) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFrepz(), "OK");
    ASSERT_STREQ(PFrepz(), "OK");
    b.sim->con_impresora([](dornix::Impresora& i) { return i.jornada().ultima_factura = 41; });
    Texto n("N");
    const std::string r = PFestatus(n);
    EXPECT_EQ(r.rfind("OK,", 0), 0u) << r;
    std::vector<std::string> e;  // elements 1.. of the counters text
    std::istringstream in(PFultimo());
    for (std::string x; std::getline(in, x, ',');) e.push_back(x);
    ASSERT_GE(e.size(), 12u);
    EXPECT_EQ(e[0], "OK");
    EXPECT_EQ(std::stoi(e[7]), 41) << "element 8: last invoice";
    EXPECT_EQ(std::stoi(e[9]), 2) << "element 10: last Z";
}

// A check failure sends nothing and changes no state.
TEST(Resultados, FallosDeComprobacion) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFSerial(), "OK");
    b.falla("error:05:0008");
    ASSERT_STREQ(PFGaveta(), "ER,05");
    char ultima[dn::kTam];
    std::memcpy(ultima, dn::estado.ultima, dn::kTam);
    const uint8_t secuencia = dn::estado.secuencia;
    const size_t enviados = b.diario().size();
    struct Caso {
        const char* nombre;
        std::function<const char*()> llamada;
        const char* resultado;
    } casos[] = {
        {"estado I",
         [] {
             Texto l("I");
             return PFestatus(l);
         },
         "ER,PD"},
        {"estado K",
         [] {
             Texto l("K");
             return PFestatus(l);
         },
         "ER,PD"},
        {"estado L",
         [] {
             Texto l("L");
             return PFestatus(l);
         },
         "ER,PD"},
        {"estado M",
         [] {
             Texto l("M");
             return PFestatus(l);
         },
         "ER,PD"},
        {"estado n",
         [] {
             Texto l("n");
             return PFestatus(l);
         },
         "ER,PD"},
        {"estado vacio",
         [] {
             Texto l("");
             return PFestatus(l);
         },
         "ER,PD"},
        {"memoria X antes que fechas",
         [] {
             Texto d("99"), h("x"), t("X");
             return PFrepMemNF(d, h, t);
         },
         "ER,PD"},
        {"memoria fecha",
         [] {
             Texto d("250230"), h("250301"), t("R");
             return PFrepMemNF(d, h, t);
         },
         "ER,FFI"},
        {"memoria hasta",
         [] {
             Texto d("250101"), h("251301"), t("D");
             return PFrepMemNF(d, h, t);
         },
         "ER,FFI"},
        {"numero 1a",
         [] {
             Texto d("1a"), h("5"), t("C");
             return PFRepMemoriaNumero(d, h, t);
         },
         "ER,FI"},
        {"numero tipo F",
         [] {
             Texto d("1"), h("5"), t("F");
             return PFRepMemoriaNumero(d, h, t);
         },
         "ER,PD"},
        {"auditoria tipo D",
         [] {
             Texto d("250101"), h("250101"), t("D");
             return PFrepmemauditorapf(d, h, t);
         },
         "ER,PD"},
        {"auditoria fecha",
         [] {
             Texto d("251232"), h("250101"), t("N");
             return PFrepmemauditorapf(d, h, t);
         },
         "ER,FFI"},
        {"auditoria numero 12",
         [] {
             Texto d("12"), h("000115"), t("C");
             return PFrepmemauditorapn(d, h, t);
         },
         "ER,FFI"},
        {"auditoria numero tipo M",
         [] {
             Texto d("000112"), h("000115"), t("M");
             return PFrepmemauditorapn(d, h, t);
         },
         "ER,PD"},
        {"fecha 29 de febrero",
         [] {
             Texto f("240229"), h("1200");
             return PFcambiofecha(f, h);
         },
         "ER,FFI"},
        {"hora 25",
         [] {
             Texto f("250101"), h("2500");
             return PFcambiofecha(f, h);
         },
         "ER,FHI"},
        {"minuto 61",
         [] {
             Texto f("250101"), h("1261");
             return PFcambiofecha(f, h);
         },
         "ER,FHI"},
        {"linea demasiado larga",
         [] {
             Texto t(std::string(600, 'x'));
             return PFLineaNF(t);
         },
         "ER,FLI"},
    };
    for (auto& c : casos) {
        EXPECT_STREQ(c.llamada(), c.resultado) << c.nombre;
        EXPECT_EQ(dn::estado.conexion, 1) << c.nombre;
        EXPECT_EQ(dn::estado.secuencia, secuencia) << c.nombre;
        EXPECT_EQ(std::memcmp(dn::estado.ultima, ultima, dn::kTam), 0) << c.nombre;
        EXPECT_STREQ(dn::estado.error, "05") << c.nombre;
    }
    b.bombear();
    EXPECT_EQ(b.diario().size(), enviados);
}

TEST(Resultados, LaLineaMasLargaQueCabe) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    ASSERT_STREQ(PFAbreNF(), "OK");
    Texto cabe(std::string(490, 'y'));  // "I", FS and 490 bytes: 492
    EXPECT_STREQ(PFLineaNF(cabe), "OK");
    Texto no_cabe(std::string(491, 'y'));
    EXPECT_STREQ(PFLineaNF(no_cabe), "ER,FLI");
}

TEST(Resultados, RechazosDeLaImpresora) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    Texto t("sin documento");
    EXPECT_STREQ(PFLineaNF(t), "ER,05") << "a line with no document open";
    EXPECT_STREQ(PFultimo(), "OK,0600,0008,ERROR,05");
    ASSERT_STREQ(PFAbreNF(), "OK");
    EXPECT_STREQ(PFrepz(), "ER,05") << "no Z with a document open";
    EXPECT_STREQ(PFAbreNF(), "ER,05");
    ASSERT_STREQ(PFCierraNF(), "OK");
    EXPECT_STREQ(dn::estado.error, "") << "cleared by the next answer";
    b.falla("error:05:0001");
    EXPECT_STREQ(PFGaveta(), "OK") << "status word 2 without a failure bit";
}

TEST(Resultados, SinRespuestaEsTOYLaSiguienteFunciona) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("sin_respuesta");
    const int64_t inicio = b.t;
    testing::internal::CaptureStdout();
    EXPECT_STREQ(PFSerial(), "TO");
    const std::string trazas = testing::internal::GetCapturedStdout();
    EXPECT_GE(b.t - inicio, 5000) << "the whole 20 x 250 ms";
    EXPECT_LT(b.t - inicio, 5300);
    EXPECT_NE(trazas.find("Timeout (20)\n"), std::string::npos) << trazas;
    EXPECT_STREQ(PFultimo(), "OK,") << "the collection cleared the last answer";
    EXPECT_STREQ(PFSerial(), "OK");
}

TEST(Resultados, OcupadaConDC2YLuegoLaRespuesta) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("ocupada:3000");
    const int64_t inicio = b.t;
    EXPECT_STREQ(PFSerial(), "OK");
    EXPECT_GE(b.t - inicio, 3000);
    EXPECT_LT(b.t - inicio, 3800);
    EXPECT_EQ(dn::estado.ultima[0], 0x02) << "the DC2s are not stored";
    EXPECT_STREQ(PFultimo(), "OK,0600,0000,DNX0000123,J-31234567-8");
}

TEST(Resultados, OcupadaSinFinSeCortaAlMinuto) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("ocupada:600000");
    const int64_t inicio = b.t;
    EXPECT_STREQ(PFSerial(), "TO");
    EXPECT_GE(b.t - inicio, 60000);
    EXPECT_LT(b.t - inicio, 61000);
}

// From the command code to the ETX: what does not depend on the sequence byte.
std::string cuerpo(const std::string& respuesta) {
    return respuesta.substr(2, respuesta.find('\x03') - 1);
}

TEST(Resultados, FallasDeLaLinea) {
    struct Caso {
        const char* falla;
        const char* resultado;
        const char* traza;  // expected in the trace, or ""
    } casos[] = {
        {"partida:4:300", "OK", ""},
        {"partida:40:100", "OK", ""},
        {"basura", "OK", ""},
        {"primero_ff", "TO", "Soy 255 \n"},
        {"sin_etx", "TO", "No hubo ETX\n"},
        {"suma_tarde:100", "OK", ""},
        {"suma_tarde:400", "OK", ""},
    };
    for (const auto& c : casos) {
        Banco b;
        ASSERT_STREQ(b.abre(), "OK");
        ASSERT_STREQ(PFSerial(), "OK");
        const std::string limpia(dn::estado.ultima);
        b.falla(c.falla);
        testing::internal::CaptureStdout();
        EXPECT_STREQ(PFSerial(), c.resultado) << c.falla;
        const std::string trazas = testing::internal::GetCapturedStdout();
        if (*c.traza) {
            EXPECT_NE(trazas.find(c.traza), std::string::npos) << c.falla << trazas;
        }
        if (std::string(c.resultado) == "OK") {
            // Stored from its STX, whole and in order, with nothing added.
            const std::string ultima(dn::estado.ultima);
            EXPECT_EQ(ultima[0], 0x02) << c.falla;
            EXPECT_EQ(cuerpo(ultima), cuerpo(limpia)) << c.falla;
            const size_t etx = ultima.find('\x03');
            if (etx + 1 < ultima.size()) {
                EXPECT_EQ(ultima.substr(etx + 1), dornix::suma_trama(ultima)) << c.falla;
            }
        }
        // Whatever the fault left on the line, the next answer reads clean.
        EXPECT_STREQ(PFSerial(), "OK") << c.falla;
        EXPECT_STREQ(PFultimo(), "OK,0600,0000,DNX0000123,J-31234567-8") << c.falla;
        EXPECT_EQ(dn::estado.ultima[0], 0x02) << c.falla;
    }
}

TEST(Resultados, SumaTardeSeEsperaHasta250ms) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    b.falla("suma_tarde:200");
    ASSERT_STREQ(PFSerial(), "OK");
    const std::string con(dn::estado.ultima);
    EXPECT_EQ(con.substr(con.size() - 5, 1), "\x03");
    EXPECT_EQ(con.substr(con.size() - 4), dornix::suma_trama(con)) << "checksum collected";
    b.falla("suma_tarde:400");
    ASSERT_STREQ(PFSerial(), "OK");
    const std::string sin(dn::estado.ultima);
    EXPECT_EQ(sin.back(), '\x03') << "ended 250 ms after the ETX";
}

TEST(Resultados, PuertosYTextosDemasiadoLargos) {
    Banco b;
    char tres[] = "123";
    EXPECT_STREQ(PFabrepuerto(tres), "ER");
    EXPECT_EQ(dn::estado.conexion, -1);
    Texto largo(std::string(100, 'h')), servicio("9100");
    EXPECT_STREQ(PFabrepuertoWiFi(largo, servicio), "ER");
    Texto host("127.0.0.1"), largo2(std::string(100, '1'));
    EXPECT_STREQ(PFabrepuertoWiFi(host, largo2), "ER");
    EXPECT_EQ(dn::estado.host[0], 0);
    EXPECT_EQ(dn::estado.conexion, -1);
    EXPECT_STREQ(b.abre(), "OK");
}

}  // namespace

namespace {

// What the simulator received, as its journal tells it: code and fields.
TEST(Resultados, ElSimuladorRecibeLasOrdenesEnterasYConSumaCorrecta) {
    Banco b;
    ASSERT_STREQ(b.abre(), "OK");
    Texto d("12"), h("15"), t("C");
    EXPECT_STREQ(PFRepMemoriaNumero(d, h, t), "ER,06") << "no Z in memory yet";
    EXPECT_STREQ(PFrepz(), "OK");
    EXPECT_STREQ(PFrepx(), "OK");
    Texto uno("1"), tipo("D");
    EXPECT_STREQ(PFRepMemoriaNumero(uno, uno, tipo), "OK");
    const auto l = b.diario();
    ASSERT_EQ(l.size(), 4u);
    const char* esperadas[] = {
        R"("codigo":"3B","campos":["0012","0015","C"],"suma_ok":true)",
        R"("codigo":"39","campos":["Z","S"],"suma_ok":true)",
        R"("codigo":"39","campos":["X","N"],"suma_ok":true)",
        R"("codigo":"3B","campos":["0001","0001","D"],"suma_ok":true)",
    };
    for (size_t i = 0; i < l.size(); ++i)
        EXPECT_NE(l[i].find(esperadas[i]), std::string::npos) << l[i];
    EXPECT_NE(l[0].find("\"secuencia\":32"), std::string::npos) << "first frame after loading";
    EXPECT_NE(b.carpeta.lee("rollo.txt").find("MEMORIA FISCAL POR NUMERO"), std::string::npos);
}

}  // namespace
