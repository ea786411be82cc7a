// One table of cases (frames, answers, time-outs, serial and TCP) run
// against the simulator in real time by every shipped build of the library,
// each loaded by a host program in a process of its own: DN64.so and DN32.so
// on Linux, and, when configured with the Windows builds, DN64.DLL and
// DN32.DLL under 64- and 32-bit Wine. Wine reaches the simulator's
// pseudo-terminal through its COM port mapping, and TCP on 127.0.0.1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "anfitrion_externo.h"
#include "bibliotecas.h"
#include "puerto_pty.h"
#include "puerto_tcp.h"
#include "simulador.h"

namespace {

namespace fs = std::filesystem;
const std::string bin = TARVESK_BIN;

using prueba::Variante;

struct Caso {
    const char* nombre;
    const char* falla;   // fault the simulator plays for this request, or ""
    std::string linea;   // the call; "ABRE" opens the transport under test
    std::string espera;  // the result; a final "*" accepts any rest
    bool envia;          // a frame reaches the printer
    double min_ms = 0;   // bounds on the call's time, when given
    double max_ms = 1e9;
    std::string espera_tcp = "";  // when TCP differs: there the stored answer begins at its STX
};

std::vector<Caso> tabla() {
    const std::string alto = [] {
        std::string s;
        for (int i = 0; i < 400; ++i) s += "\\xFF";
        return s;
    }();
    return {
        {"una orden antes de abrir", "", "PFSerial", "NP", false},
        {"PFultimo antes de abrir", "", "PFultimo", "NP", false},
        {"un puerto que no existe", "", "PFabrepuerto\t99", "ER", false},
        {"una direccion donde nada escucha", "", "PFabrepuertoWiFi\t127.0.0.1\t1", "ER", false},
        {"sigue cerrada", "", "PFSerial", "NP", false},
        {"apertura", "", "ABRE", "OK", false},
        {"segunda apertura", "", "ABRE", "OK", false},
        {"PFultimo antes de toda orden", "", "PFultimo", "OK,", false},
        {"identidad", "", "PFSerial", "OK", true},
        {"texto de la respuesta", "", "PFultimo", "OK,0600,0000,DNX0000123,J-31234567-8", false},
        {"estado con texto", "", "PFestatus\tN", "OK,0,0000,*", true},
        {"no fiscal: apertura", "", "PFAbreNF", "OK", true},
        {"no fiscal: linea", "", "PFLineaNF\tLinea de conformidad", "OK", true},
        {"no fiscal: cierre", "", "PFCierraNF", "OK", true},
        {"comprobacion fija, nada enviado", "", "PFrenglon\tArticulo\t1.5\t10.00\t1", "ER,FCI",
         false},
        {"respuesta de error 0008", "error:05:0008", "PFAbreNF", "ER,05", true},
        {"respuesta de error sin bits de fallo", "error:07:0001", "PFCortar", "OK", true},
        {"impresora ocupada (DC2) 1,5 s", "ocupada:1500", "PFSerial", "OK", true, 1500, 4500},
        {"respuesta en tres trozos", "partida:3:300", "PFSerial", "OK", true, 500},
        {"ruido antes del STX", "basura", "PFSerial", "OK", true},
        {"la respuesta empieza en su STX", "", "PFultimo", "OK,0600,0000,DNX0000123,J-31234567-8",
         false},
        {"primer byte 0xFF", "primero_ff", "PFSerial", "TO", true, 0, 1e9, "OK"},
        {"respuesta sin ETX", "sin_etx", "PFSerial", "TO", true, 4500, 8000},
        {"suma 400 ms tarde", "suma_tarde:400", "PFSerial", "OK", true},
        {"sin respuesta", "sin_respuesta", "PFSerial", "TO", true, 4500, 8000},
        {"la siguiente orden responde", "", "PFLeereloj", "OK", true},
        {"suma de la trama sobre 0xFFFF", "", "PFappremotaenvio\t" + alto, "OK", true},
        {"cierre", "", "PFcierrapuerto", "OK", false},
        {"segundo cierre", "", "PFcierrapuerto", "NP", false},
        {"una orden despues de cerrar", "", "PFSerial", "NP", false},
    };
}

bool concuerda(const std::string& obtenido, const std::string& esperado) {
    if (!esperado.empty() && esperado.back() == '*')
        return obtenido.rfind(esperado.substr(0, esperado.size() - 1), 0) == 0;
    return obtenido == esperado;
}

std::string lee(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class Conformidad : public ::testing::TestWithParam<std::tuple<Variante, bool>> {
  protected:
    void SetUp() override {
        char plantilla[] = "/tmp/dn-conformidad-XXXXXX";
        carpeta = mkdtemp(plantilla);
        dornix::Ajustes a;
        a.carpeta = carpeta;
        sim = std::make_unique<dornix::Simulador>(a);
        pty = std::make_unique<dornix::SimPty>(*sim);
        hilo = std::make_unique<dornix::HiloPty>(*pty);
        tcp = std::make_unique<dornix::SimTcp>(*sim);
    }
    void TearDown() override {
        anfitrion.reset();
        prueba::acaba(std::get<0>(GetParam()));
        hilo.reset();
        fs::remove_all(carpeta);
    }
    void arranca(const Variante& v, bool por_tcp) {
        anfitrion = std::make_unique<prueba::AnfitrionExterno>(
            v.argv, prueba::entorno(v, pty->ruta(), por_tcp));
    }

    fs::path carpeta;
    std::unique_ptr<dornix::Simulador> sim;
    std::unique_ptr<dornix::SimPty> pty;
    std::unique_ptr<dornix::HiloPty> hilo;
    std::unique_ptr<dornix::SimTcp> tcp;
    std::unique_ptr<prueba::AnfitrionExterno> anfitrion;
};

TEST_P(Conformidad, TablaContraElSimulador) {
    const auto& [v, por_tcp] = GetParam();
    arranca(v, por_tcp);
    const auto bits = anfitrion->espera(120000);
    ASSERT_EQ(bits.nombre, "bits") << anfitrion->salida();
    EXPECT_EQ(bits.resultado, v.nombre.substr(v.nombre.size() - 2));
    const std::string abre = por_tcp
                                 ? "PFabrepuertoWiFi\t127.0.0.1\t" + std::to_string(tcp->puerto())
                                 : "PFabrepuerto\t" + std::to_string(v.com);
#ifdef TARVESK_WINE
    // The host's own socket library use and socket, which the library's
    // connections and their ends must leave working.
    if (v.wine && por_tcp) {
        ASSERT_EQ(anfitrion->llama("winsock").resultado, "OK");
    }
#endif
    int enviadas = 0;
    std::printf("%-8s %-5s | %-38s | %-40s | %8s\n", "variante", "via", "caso", "resultado", "ms");
    for (const auto& c : tabla()) {
        if (*c.falla) sim->falla_siguiente(*dornix::lee_falla(c.falla));
        const auto r = anfitrion->llama(c.linea == "ABRE" ? abre : c.linea);
        std::printf("%-8s %-5s | %-38s | %-40.40s | %8.1f\n", v.nombre.c_str(),
                    por_tcp ? "tcp" : "serie", c.nombre, r.resultado.c_str(), r.ms);
        const std::string& espera = por_tcp && !c.espera_tcp.empty() ? c.espera_tcp : c.espera;
        EXPECT_TRUE(concuerda(r.resultado, espera))
            << c.nombre << ": " << r.resultado << " (se esperaba " << espera << ")";
        EXPECT_GE(r.ms, c.min_ms) << c.nombre;
        EXPECT_LE(r.ms, c.max_ms) << c.nombre;
        if (c.envia) ++enviadas;
    }
#ifdef TARVESK_WINE
    if (v.wine && por_tcp) {
        EXPECT_EQ(anfitrion->llama("winsock?").resultado, "OK")
            << "the library ended a socket library use of the host";
    }
#endif
    // Every frame reached the printer once, with a checksum it accepts.
    std::istringstream diario(lee(carpeta / "diario.jsonl"));
    int lineas = 0;
    for (std::string l; std::getline(diario, l); ++lineas)
        EXPECT_NE(l.find("\"suma_ok\":true"), std::string::npos) << l;
    EXPECT_EQ(lineas, enviadas);
    EXPECT_NE(lee(carpeta / "rollo.txt").find("Linea de conformidad"), std::string::npos);
    if (::testing::Test::HasFailure()) std::printf("%s\n", anfitrion->salida().c_str());
}

std::string nombre(const ::testing::TestParamInfo<std::tuple<Variante, bool>>& i) {
    return std::get<0>(i.param).nombre + (std::get<1>(i.param) ? "_tcp" : "_serie");
}

INSTANTIATE_TEST_SUITE_P(Bibliotecas, Conformidad,
                         ::testing::Combine(::testing::ValuesIn(prueba::variantes(bin)),
                                            ::testing::Bool()),
                         nombre);

}  // namespace
