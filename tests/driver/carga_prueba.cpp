// The shipped libraries, loaded with dlopen as a host loads them, against
// the simulator in real time; and their exported symbols.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "puerto_pty.h"
#include "simulador.h"

namespace {

const std::string bin = TARVESK_BIN;

std::string salida_de(const std::string& orden) {
    std::string s;
    FILE* p = popen(orden.c_str(), "r");
    if (!p) return s;
    char b[4096];
    size_t n;
    while ((n = fread(b, 1, sizeof b, p)) > 0) s.append(b, n);
    pclose(p);
    return s;
}

std::set<std::string> exportes_esperados() {
    std::ifstream in(std::string(TARVESK_FUENTES) + "/driver/exports.txt");
    std::set<std::string> s;
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) s.insert(l);
    return s;
}

std::set<std::string> simbolos(const std::string& lib) {
    std::istringstream in(salida_de("nm -D --defined-only " + lib));
    std::set<std::string> s;
    for (std::string l; std::getline(in, l);) {
        const auto p = l.find_last_of(' ');
        s.insert(l.substr(p + 1));
    }
    return s;
}

TEST(Simbolos, ExactamenteLos43Exportes) {
    const auto esperados = exportes_esperados();
    ASSERT_EQ(esperados.size(), 43u);
    std::vector<std::string> libs = {bin + "/DN64.so"};
#ifdef TARVESK_DN32
    libs.push_back(bin + "/DN32.so");
#endif
    for (const auto& lib : libs) {
        ASSERT_TRUE(std::filesystem::exists(lib)) << lib;
        EXPECT_EQ(simbolos(lib), esperados) << lib;
        // The shipped builds carry no test clock.
        EXPECT_EQ(salida_de("nm " + lib + " | grep -c sFijar_Reloj"), "0\n") << lib;
    }
}

// The simulator on a pty in real time, as DN_COM1.
struct Linea {
    Linea() : sim(ajustes()), pty(sim), hilo(pty) { setenv("DN_COM1", pty.ruta().c_str(), 1); }
    ~Linea() {
        unsetenv("DN_COM1");
        std::filesystem::remove_all(carpeta);
    }
    dornix::Ajustes ajustes() {
        char plantilla[] = "/tmp/dn-carga-XXXXXX";
        carpeta = mkdtemp(plantilla);
        dornix::Ajustes a;
        a.carpeta = carpeta;
        return a;
    }
    std::filesystem::path carpeta;
    dornix::Simulador sim;
    dornix::SimPty pty;
    dornix::HiloPty hilo;
};

TEST(Carga, DN64ComoLaAbreUnaAplicacion) {
    Linea linea;
    void* lib = dlopen((bin + "/DN64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    using Sin = const char* (*)();
    using Uno = const char* (*)(char*);
    auto sin = [&](const char* n) { return reinterpret_cast<Sin>(dlsym(lib, n)); };
    auto uno = [&](const char* n) { return reinterpret_cast<Uno>(dlsym(lib, n)); };
    char puerto[] = "1", n[] = "N", texto[] = "Linea de prueba";
    EXPECT_STREQ(sin("PFultimo")(), "NP");
    ASSERT_STREQ(uno("PFabrepuerto")(puerto), "OK");
    EXPECT_STREQ(sin("PFSerial")(), "OK");
    EXPECT_STREQ(sin("PFultimo")(), "OK,0600,0000,DNX0000123,J-31234567-8");
    EXPECT_EQ(std::string(uno("PFestatus")(n)).rfind("OK,", 0), 0u);
    EXPECT_STREQ(sin("PFAbreNF")(), "OK");
    EXPECT_STREQ(uno("PFLineaNF")(texto), "OK");
    EXPECT_STREQ(sin("PFCierraNF")(), "OK");
    // A busy printer on the real clock: DC2s, then the answer.
    linea.sim.falla_siguiente(*dornix::lee_falla("ocupada:1000"));
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_STREQ(sin("PFrepz")(), "OK");
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1000));
    EXPECT_STREQ(sin("PFcierrapuerto")(), "OK");
    const std::string rollo = [&] {
        std::ifstream in(linea.carpeta / "rollo.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(rollo.find("Linea de prueba"), std::string::npos);
    EXPECT_NE(rollo.find("REPORTE Z"), std::string::npos);
    dlclose(lib);
}

#ifdef TARVESK_DN32
TEST(Carga, DN32DesdeUnAnfitrionDe32Bits) {
    Linea linea;
    const std::string r = salida_de(
        "printf 'PFultimo\\nPFabrepuerto\\t1\\nPFSerial\\nPFultimo\\nPFestatus\\tN\\n"
        "PFAbreNF\\nPFLineaNF\\tPrueba de 32 bits\\nPFCierraNF\\nPFrepz\\n"
        "PFcierrapuerto\\nPFSerial\\n' | " +
        bin + "/dn_anfitrion32 " + bin + "/DN32.so 2>&1");
    // "@@ NAME=RESULT MS" lines, as NAME=RESULT.
    std::vector<std::string> llamadas;
    std::istringstream in(r);
    for (std::string l; std::getline(in, l);)
        if (l.rfind("@@ ", 0) == 0) llamadas.push_back(l.substr(3, l.rfind(' ') - 3));
    const std::vector<std::string> esperadas = {
        "bits=32",
        "PFultimo=NP",
        "PFabrepuerto=OK",
        "PFSerial=OK",
        "PFultimo=OK,0600,0000,DNX0000123,J-31234567-8",
        "PFestatus=OK,0,0000,",
        "PFAbreNF=OK",
        "PFLineaNF=OK",
        "PFCierraNF=OK",
        "PFrepz=OK",
        "PFcierrapuerto=OK",
        "PFSerial=NP",
    };
    ASSERT_EQ(llamadas.size(), esperadas.size()) << r;
    for (size_t i = 0; i < esperadas.size(); ++i) {
        if (esperadas[i].rfind("PFestatus=", 0) == 0) {
            EXPECT_EQ(llamadas[i].rfind(esperadas[i], 0), 0u) << llamadas[i];
            EXPECT_GE(std::count(llamadas[i].begin(), llamadas[i].end(), ','), 11) << llamadas[i];
        } else {
            EXPECT_EQ(llamadas[i], esperadas[i]);
        }
    }
    const std::string diario = [&] {
        std::ifstream d(linea.carpeta / "diario.jsonl");
        return std::string(std::istreambuf_iterator<char>(d), {});
    }();
    EXPECT_EQ(std::count(diario.begin(), diario.end(), '\n'), 6) << diario;
}
#endif

}  // namespace
