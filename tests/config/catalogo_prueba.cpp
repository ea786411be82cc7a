#include "config/catalogo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../zreports/instalacion.h"
#include "comun/ajustes.h"
#include "zreports/tramas_iniciales.h"

using namespace tarvesk;
namespace fs = std::filesystem;

TEST(Rif, FormaYDigitoVerificador) {
    struct Caso {
        const char* entrada;
        const char* normal;  // nullptr: wrong shape
        bool digito;
    } casos[] = {
        {"J-07013380-5", "J-07013380-5", true},   {"v114702834", "V-11470283-4", true},
        {"V-11470283-3", "V-11470283-3", false},  {"J-31234567-8", "J-31234567-8", false},
        {" g 20000003 1 ", "G-20000003-1", true}, {"X-12345678-9", nullptr, false},
        {"J-1234567-8", nullptr, false},          {"J-123456789-0", nullptr, false},
        {"J-1234567A-8", nullptr, false},         {"", nullptr, false},
    };
    for (const auto& c : casos) {
        Rif r = lee_rif(c.entrada);
        EXPECT_EQ(r.forma, c.normal != nullptr) << c.entrada;
        if (!c.normal) continue;
        EXPECT_EQ(r.normal, c.normal) << c.entrada;
        EXPECT_EQ(r.digito, c.digito) << c.entrada;
    }
}

TEST(Rif, ElDeLaIdentidadDeLaImpresora) {
    EXPECT_EQ(rif_en("OK,0600,0000,DNX0000123,J-31234567-8,21/12/2026"), "J-31234567-8");
    EXPECT_EQ(rif_en("EOA7001234 J312345678 X"), "J-31234567-8");
    EXPECT_EQ(rif_en("NJ312345678"), "");     // inside a longer word
    EXPECT_EQ(rif_en("J-3123456789-1"), "");  // too many digits
    EXPECT_EQ(rif_en("sin rif"), "");
}

TEST(Puertos, ComUnoANoventaYNueve) {
    struct Caso {
        const char* puerto;
        int numero;
    } casos[] = {{"COM1", 1},  {"com12", 12}, {" COM99 ", 99}, {"COM100", 0}, {"COM0", 0},
                 {"COM01", 0}, {"COM", 0},    {"LPT1", 0},     {"COM1x", 0},  {"", 0}};
    for (const auto& c : casos) EXPECT_EQ(numero_de_puerto(c.puerto), c.numero) << c.puerto;
}

class Catalogo : public prueba::Instalacion {
  protected:
    void SetUp() override {
        prueba::Instalacion::SetUp();
        std::string error;
        ASSERT_TRUE(crea_tramas(raiz, error)) << error;
        e.c_carpeta.clear();
    }
    std::string valor(const char* clave) {
        for (const auto& f : c.lista())
            if (std::string(f.ajuste->clave) == clave) return f.valor;
        return "(no está)";
    }
    Configuracion c{e, t, avisos};
};

// One bad value refuses all, and says which; the good ones are not stored.
TEST_F(Catalogo, UnValorMaloRechazaTodoElCambio) {
    std::string antes = valor("puerto");
    auto r = c.cambia({{"puerto", "COM7"},
                       {"rif", "J-1"},
                       {"Puerta de Conexi\xf3n:", "70000"},
                       {"no_existe", "1"}});
    ASSERT_EQ(r.errores.size(), 3u);
    EXPECT_NE(r.errores[0].find("R.I.F."), std::string::npos);
    EXPECT_NE(r.errores[1].find("Puerta de Conexi"), std::string::npos);
    EXPECT_NE(r.errores[2].find("no_existe"), std::string::npos);
    EXPECT_FALSE(r.no_guardado);
    EXPECT_EQ(valor("puerto"), antes);
}

// "32 bits" changes, on or off, only for a family that has a 32-bit
// library, judged by the family it is set together with; as the form, which
// shows it only then.
TEST_F(Catalogo, TreintaYDosBitsSegunLaFamilia) {
    struct Caso {
        std::vector<std::pair<std::string, std::string>> pares;
        bool admite;
    } casos[] = {
        {{{"bits32", "si"}}, true},  // the pristine installation is Dornix
        {{{"bits32", "no"}}, true},
        {{{"modelo", "pnp"}, {"bits32", "no"}}, false},
        {{{"modelo", "factory"}, {"bits32", "si"}}, false},
        {{{"modelo", "1"}}, true},
        {{{"bits32", "no"}}, false},  // now stored as PNP
        {{{"bits32", "si"}, {"modelo", "dornix"}}, true},
    };
    int i = 0;
    for (const auto& k : casos) {
        auto r = c.cambia(k.pares);
        EXPECT_EQ(r.errores.empty(), k.admite)
            << i << (r.errores.empty() ? "" : ": " + r.errores[0]);
        ++i;
    }
    EXPECT_EQ(valor("bits32"), "si");
    auto r = c.cambia({{"modelo", "1"}, {"bits32", "no"}});
    ASSERT_EQ(r.errores.size(), 1u);
    EXPECT_EQ(r.errores[0],
              "32 bits: solo se usa con una impresora DORNIX, la que tiene biblioteca de 32 bits; "
              "la impresora PNP no la tiene");
    EXPECT_EQ(valor("modelo"), "3 = Dornix");  // nothing of the refused change stored
    EXPECT_TRUE(admite_32_bits("3") && admite_32_bits("") && !admite_32_bits("1") &&
                !admite_32_bits("2") && !admite_32_bits("7"));
}

// The ports the form offers are the ones the catalogue accepts.
TEST(Puertos, LaListaDelFormularioEsLaQueSeAcepta) {
    auto nombres = nombres_de_puertos();
    ASSERT_EQ(nombres.size(), 99u);
    EXPECT_EQ(nombres.front(), "COM1");
    EXPECT_EQ(nombres.back(), "COM99");
    for (std::size_t i = 0; i < nombres.size(); ++i)
        EXPECT_EQ(numero_de_puerto(nombres[i]), static_cast<int>(i + 1)) << nombres[i];
}

TEST_F(Catalogo, CambiaConLasReglasDeLosFormularios) {
    EXPECT_EQ(valor("zetas_sin_pausas"), "no");  // the pauses stay unless set
    auto r = c.cambia({{"Modelo de impresora", "factory"},
                       {"zetas_sin_pausas", "S\xcd"},
                       {"ffecha", "ddmmaa"},
                       {"horaz", "30"},
                       {"iva1", "16,5"},
                       {"colaimpre", "no"},
                       {"archifis", "/srv/docs/*.txt"},
                       {"rif", "j312345678"},
                       {"puerto", "com12"},
                       {"dispositivo", "/dev/ttyUSB0"}});
    ASSERT_TRUE(r.errores.empty()) << r.errores[0];
    EXPECT_EQ(valor("modelo"), "2 = The Factory");
    EXPECT_EQ(valor("ntrama"), "TF");  // the family's own layout
    EXPECT_EQ(valor("ffecha"), "DDMMAA");
    EXPECT_EQ(valor("horaz"), "30");
    EXPECT_EQ(valor("iva1"), "16.50");
    EXPECT_EQ(valor("archifis"), "/srv/docs/.txt");  // no wildcards without the queue
    EXPECT_EQ(valor("rif"), "J-31234567-8");
    EXPECT_EQ(valor("puerto"), "COM12");
    EXPECT_EQ(ajuste(lee_ajustes(raiz / "tarvesk.ini"), "com12"), "/dev/ttyUSB0");
    EXPECT_EQ(valor("zetas_sin_pausas"), "si");
    EXPECT_EQ(ajuste(lee_ajustes(raiz / "tarvesk.ini"), "zetas_sin_pausas"), "si");
    // The check digit and the pattern are told, not refused.
    std::string avisos_dados;
    for (const auto& a : r.avisos) avisos_dados += a + "\n";
    EXPECT_NE(avisos_dados.find("verificador"), std::string::npos) << avisos_dados;
    EXPECT_NE(avisos_dados.find("comodines"), std::string::npos) << avisos_dados;

    const std::string largo(51, 'x');
    for (const auto& [clave, malo] :
         std::vector<std::pair<const char*, std::string>>{{"horaz", "23"},
                                                          {"horaz", "49"},
                                                          {"tiempo", "1000"},
                                                          {"tiempo", "-1"},
                                                          {"ffecha", "MMAA"},
                                                          {"modelo", "4"},
                                                          {"ip", "127.0.0"},
                                                          {"ip", "localhost"},
                                                          {"puerta", "0"},
                                                          {"pie1", largo},
                                                          {"ntrama", "NOHAY"},
                                                          {"dispositivo", "ttyUSB0"},
                                                          {"bits32", "quizas"},
                                                          {"sin_pausas", "quizas"},
                                                          {"iva2", "8.123"}}) {
        auto m = c.cambia({{clave, malo}});
        EXPECT_EQ(m.errores.size(), 1u) << clave << "=" << malo;
    }
    EXPECT_EQ(valor("horaz"), "30");
}
