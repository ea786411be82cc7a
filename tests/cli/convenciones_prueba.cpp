// Every program and every order answers --help and --version with status 0,
// a usage error with 2, and --help does nothing else.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "comun/version.h"
#include "ejecuta.h"

using namespace tarvesk::prueba;
namespace fs = std::filesystem;

namespace {

// The orders, as tarvesk-cli's own help lists them.
std::vector<std::string> ordenes() {
    Salida s = ejecuta(bin("tarvesk-cli") + " --help", false);
    std::vector<std::string> r;
    std::istringstream in(s.texto);
    std::string linea;
    bool lista = false;
    while (std::getline(in, linea)) {
        if (linea.rfind("\xC3\x93rdenes:", 0) == 0)
            lista = true;
        else if (lista && linea.rfind("  ", 0) == 0)
            r.push_back(linea.substr(2, linea.find(' ', 2) - 2));
        else if (lista)
            break;
    }
    return r;
}

}  // namespace

TEST(Convenciones, CadaProgramaYCadaOrdenAyudaYDiceSuVersion) {
    std::vector<std::string> orden = ordenes();
    ASSERT_GE(orden.size(), 6u);
    std::vector<std::string> programas = {bin("tarvesk-cli"), TARVESK_BANCO "/dornix-sim"};
    // The desktop program must answer without a display and without starting.
    if (fs::exists(bin("tarvesk")))
        programas.push_back("env -u DISPLAY -u WAYLAND_DISPLAY " + bin("tarvesk"));
    for (const auto& o : orden) programas.push_back(bin("tarvesk-cli") + " " + o);
    for (const auto& p : programas) {
        Salida ayuda = ejecuta(p + " --help", false);
        EXPECT_EQ(ayuda.codigo, 0) << p;
        EXPECT_NE(ayuda.texto.find("Uso: "), std::string::npos) << p << ": " << ayuda.texto;
        Salida version = ejecuta(p + " --version", false);
        EXPECT_EQ(version.codigo, 0) << p;
        EXPECT_NE(version.texto.find(TARVESK_VERSION), std::string::npos) << p;
        Salida mal = ejecuta(p + " --no-existe");
        EXPECT_EQ(mal.codigo, 2) << p << ": " << mal.texto;
        EXPECT_NE(mal.texto.find("--no-existe"), std::string::npos) << mal.texto;
    }
}

TEST(Convenciones, ErroresDeUsoSalenConDos) {
    const std::string cli = bin("tarvesk-cli");
    for (const std::string caso :
         {"", " orden-inexistente", " instalar", " instalar a b", " zetas 1", " zetas 1 x",
          " vigilar --intervalo", " vigilar --intervalo -3", " traducir"}) {
        Salida s = ejecuta(cli + caso);
        EXPECT_EQ(s.codigo, 2) << caso << ": " << s.texto;
        EXPECT_NE(s.texto.find("Uso: tarvesk-cli"), std::string::npos) << caso;
    }
}

TEST(Convenciones, AyudaDeInstalarNoCreaNada) {
    fs::path aqui = fs::temp_directory_path() / ("tarvesk-ayuda-" + std::to_string(getpid()));
    fs::remove_all(aqui);
    fs::create_directories(aqui);
    for (const char* a : {" instalar --help", " instalar --version", " instalar -h"})
        EXPECT_EQ(ejecuta("cd '" + aqui.string() + "' && " + bin("tarvesk-cli") + a).codigo, 0);
    EXPECT_TRUE(fs::is_empty(aqui));
    fs::remove_all(aqui);
}
