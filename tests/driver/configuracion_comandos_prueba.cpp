// Printer settings commands: payloads byte for byte, the checks, and the
// network key, which travels in the frame and nowhere else: not in a trace,
// not in the simulator's journal, not on its roll.
#include <gtest/gtest.h>

#include "driver/estado.h"
#include "tcp_banco.h"

namespace {

using prueba::BancoTcp;
using prueba::Texto;

const std::string FS = "\x1C";

struct Caso {
    const char* nombre;
    std::function<const char*()> llamada;
    const char* resultado;
    std::string carga;  // empty: nothing may be sent
};

#define LLAMA(...) [] { return __VA_ARGS__; }

template <const char* (*F)(char*)>
const char* uno(const char* t) {
    Texto a(t);
    return F(a);
}

TEST(Configuracion, CargasYComprobaciones) {
    BancoTcp b;
    b.responder = prueba::siempre_ok();
    ASSERT_STREQ(b.abre(), "OK");
    const Caso casos[] = {
        {"tres lineas", LLAMA(uno<PFconfencabezado>("MI TIENDA,AV PRINCIPAL,CARACAS")), "OK",
         "]" + FS + "MI TIENDA" + FS + "AV PRINCIPAL" + FS + "CARACAS"},
        {"encabezado vacio", LLAMA(uno<PFconfencabezado>("")), "OK", "]" + FS + "\x7F"},
        {"una coma sola", LLAMA(uno<PFconfencabezado>(",")), "OK", "]" + FS + FS},
        {"lineas sin limpiar", LLAMA(uno<PFconfpiepagina>("GRACIAS \xD1,VUELVA")), "OK",
         "^" + FS + "GRACIAS \xD1" + FS + "VUELVA"},
        {"pie vacio", LLAMA(uno<PFconfpiepagina>("")), "OK", "^" + FS + "\x7F"},
        {"intervalo 024", LLAMA(uno<PFconfintervaloZ>("024")), "OK", "\x08" + FS + "24"},
        {"intervalo vacio", LLAMA(uno<PFconfintervaloZ>("")), "OK", "\x08" + FS + "0"},
        {"intervalo 2a", LLAMA(uno<PFconfintervaloZ>("2a")), "ER,FI", ""},
        {"intervalo negativo", LLAMA(uno<PFconfintervaloZ>("-1")), "ER,FI", ""},
        {"intervalo fuera de 32 bits", LLAMA(uno<PFconfintervaloZ>("2147483648")), "ER,FI", ""},
        {"hora militar S", LLAMA(uno<PFconfhoramilitar>("S")), "OK", "\x09" + FS + "S"},
        {"hora militar s", LLAMA(uno<PFconfhoramilitar>("s")), "ER,PD", ""},
        {"hora militar vacia", LLAMA(uno<PFconfhoramilitar>("")), "ER,PD", ""},
        {"acumuladores No", LLAMA(uno<PFconfacumuladorescero>("No")), "OK", "\x13" + FS + "N"},
        {"acumuladores X", LLAMA(uno<PFconfacumuladorescero>("X")), "ER,PD", ""},
        {"consulta S", LLAMA(uno<PFconsultaconfiguracion>("S")), "OK", "M" + FS + "S"},
        {"consulta n", LLAMA(uno<PFconsultaconfiguracion>("n")), "ER,PD", ""},
        {"app remota sin cambios", LLAMA(uno<PFappremotaenvio>("hola,\x01\xE9")), "OK",
         "\x15" + FS + "hola,\x01\xE9"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const size_t antes = b.peticiones().size();
        const uint8_t secuencia = dn::estado.secuencia;
        testing::internal::CaptureStdout();
        EXPECT_EQ(std::string(c.llamada()), c.resultado);
        testing::internal::GetCapturedStdout();
        const auto p = b.peticiones();
        if (c.carga.empty()) {
            EXPECT_EQ(p.size(), antes);
            EXPECT_EQ(dn::estado.secuencia, secuencia);
        } else {
            ASSERT_EQ(p.size(), antes + 1);
            EXPECT_EQ(p.back().carga, c.carga);
        }
    }
}

TEST(Configuracion, LineasReescribenSusComas) {
    BancoTcp b;
    b.responder = prueba::siempre_ok();
    ASSERT_STREQ(b.abre(), "OK");
    Texto t("A,B");
    ASSERT_STREQ(PFconfencabezado(t), "OK");
    EXPECT_EQ(t.str(), "A" + FS + "B");
}

TEST(Configuracion, CerradoDaNP) {
    BancoTcp b;
    Texto a("S"), r("red"), k("clave"), ip("1.2.3.4");
    EXPECT_STREQ(PFconsultaconfiguracion(a), "NP");
    EXPECT_STREQ(PFconfencabezado(r), "NP");
    EXPECT_STREQ(PFconfpiepagina(r), "NP");
    EXPECT_STREQ(PFconfintervaloZ(r), "NP");
    EXPECT_STREQ(PFconfhoramilitar(a), "NP");
    EXPECT_STREQ(PFconfacumuladorescero(a), "NP");
    EXPECT_STREQ(PFconfconexwifi(r, k, a, ip, ip, ip, ip, ip), "NP");
    EXPECT_STREQ(PFappremotaenvio(r), "NP");
    EXPECT_EQ(r.str(), "red") << "no argument is looked at";
    EXPECT_TRUE(b.conexiones.empty());
}

struct Wifi {
    Texto red{"MiRed"}, clave{"Secreta,123"}, dhcp{"No"}, ip{"192.168.1.50"},
        mascara{"255.255.255.0"}, pasarela{"192.168.1.1"}, dns1{"8.8.8.8"}, dns2{"1.1.1.1"};
    const char* envia() {
        return PFconfconexwifi(red, clave, dhcp, ip, mascara, pasarela, dns1, dns2);
    }
};

TEST(ConfiguracionRed, LaClaveViajaEnLaTramaYEnNingunaTraza) {
    BancoTcp b;  // the simulator
    ASSERT_STREQ(b.abre(), "OK");
    Wifi w;
    w.dhcp = Texto("Si");
    w.dns2 = Texto("");
    testing::internal::CaptureStdout();
    ASSERT_STREQ(w.envia(), "OK");
    // The simulator prints its settings on the roll.
    Texto s("S");
    ASSERT_STREQ(PFconsultaconfiguracion(s), "OK");
    const std::string trazas = testing::internal::GetCapturedStdout();

    const std::string carga = "\x14" + FS + "MiRed" + FS + "Secreta,123" + FS + "S" + FS +
                              "192.168.1.50" + FS + "255.255.255.0" + FS + "192.168.1.1" + FS +
                              "8.8.8.8" + FS;
    ASSERT_GE(b.peticiones().size(), 1u);
    EXPECT_EQ(b.peticiones()[0].carga, carga) << "the frame carries the key unchanged";
    EXPECT_NE(b.recibido().find("Secreta,123"), std::string::npos);

    EXPECT_EQ(trazas.find("Secreta"), std::string::npos) << trazas;
    EXPECT_NE(trazas.find("Valores:PFconfconexwifi recibidos chSSID:(MiRed) - chDHCP:(Si) - "
                          "chIP:(192.168.1.50) - mascara:(255.255.255.0) - "
                          "gateway(192.168.1.1) - dns1:(8.8.8.8) - dns2:()\n"
                          "Llamare a sEstablecer_Red_Wifi\n"
                          "Valores:sEstablecer_Red_Wifi recibidos chSSID:(MiRed) - chDHCP:(S) - "),
              std::string::npos)
        << trazas;
    EXPECT_NE(trazas.find("Comando escrito:(\x14" + FS + "MiRed" + FS + "***********" + FS + "S" +
                          FS + "192.168.1.50"),
              std::string::npos)
        << trazas;

    const std::string diario = b.carpeta.lee("diario.jsonl");
    const std::string rollo = b.carpeta.lee("rollo.txt");
    EXPECT_EQ(diario.find("Secreta"), std::string::npos) << diario;
    EXPECT_NE(diario.find("\"MiRed\",\"********\",\"S\""), std::string::npos) << diario;
    EXPECT_EQ(rollo.find("Secreta"), std::string::npos) << rollo;
    EXPECT_NE(rollo.find("RED: MiRed"), std::string::npos) << rollo;
    EXPECT_EQ(std::string(PFultimo()).find("Secreta"), std::string::npos);
}

TEST(ConfiguracionRed, ClaveQueNoCabeNoSeEnviaNiSeMuestra) {
    BancoTcp b;
    b.responder = prueba::siempre_ok();
    ASSERT_STREQ(b.abre(), "OK");
    Wifi w;
    w.clave = Texto(std::string(600, 'k'));
    testing::internal::CaptureStdout();
    EXPECT_STREQ(w.envia(), "ER,FLI");
    const std::string t = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.find("kkkk"), std::string::npos) << t;
    EXPECT_TRUE(b.peticiones().empty());
}

TEST(ConfiguracionRed, BanderaDHCPFueraDeSuJuegoNoEnviaNiTraza) {
    BancoTcp b;
    b.responder = prueba::siempre_ok();
    ASSERT_STREQ(b.abre(), "OK");
    Wifi w;
    w.dhcp = Texto("si");
    testing::internal::CaptureStdout();
    EXPECT_STREQ(w.envia(), "ER,PD");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(b.peticiones().empty());
}

// What the simulator keeps of the settings it is sent, read back with the
// settings query.
TEST(ConfiguracionSimulador, GuardaLoQueRecibe) {
    BancoTcp b;
    ASSERT_STREQ(b.abre(), "OK");
    testing::internal::CaptureStdout();
    Texto z("012"), h("N"), a("S"), n("N"), enc("MI TIENDA,CARACAS");
    EXPECT_STREQ(PFconfintervaloZ(z), "OK");
    EXPECT_STREQ(PFconfhoramilitar(h), "OK");
    EXPECT_STREQ(PFconfacumuladorescero(a), "OK");
    EXPECT_STREQ(PFconfencabezado(enc), "OK");
    Wifi w;
    EXPECT_STREQ(w.envia(), "OK");
    EXPECT_STREQ(PFconsultaconfiguracion(n), "OK");
    const std::string ultimo = PFultimo();
    w.ip = Texto("999.1.1.1");
    EXPECT_STREQ(w.envia(), "ER,04") << "the printer judges the address";
    Texto zmala("1234");
    EXPECT_STREQ(PFconfintervaloZ(zmala), "ER,04");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(ultimo,
              "OK,0600,0000,12,N,S,2,0,MiRed,N,192.168.1.50,255.255.255.0,192.168.1.1,8.8.8.8,"
              "1.1.1.1");
}

}  // namespace
