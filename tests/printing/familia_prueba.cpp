// Binding: which library each family loads, where it is looked for, and how
// a library that cannot be loaded or lacks operations is reported.
#include "printing/familia.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "comun/avisos_grabados.h"
#include "printing/familias.h"
#include "printing/sesion_texto.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

struct Carpeta {
    fs::path ruta = fs::temp_directory_path() /
                    ("tarvesk-familia-" + std::to_string(getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Carpeta() {
        fs::remove_all(ruta);
        fs::create_directories(ruta);
    }
    ~Carpeta() { fs::remove_all(ruta); }
};

Estado familia(const char* modelo, const char* tipo = "1", bool bits32 = false) {
    Estado e;
    e.c_modelo = modelo;
    e.c_tipo = tipo;
    e.c_bits32 = bits32;
    return e;
}

TEST(Familia, BibliotecaDeCadaFamilia) {
    struct Caso {
        const char *modelo, *tipo;
        bool bits32;
        const char* biblioteca;
    };
    for (const Caso& c : {Caso{"1", "2", false, "PNPDLL.so"}, Caso{"2", "1", false, "tf-ifuu.so"},
                          Caso{"2", "2", false, "tf-ifss.so"}, Caso{"2", "3", false, "tf-ifss.so"},
                          Caso{"3", "1", false, "DN64.so"}, Caso{"3", "3", true, "DN32.so"},
                          Caso{"4", "1", false, ""}, Caso{"", "1", false, "DN64.so"},
                          Caso{" ", "1", true, "DN32.so"}})
        EXPECT_EQ(biblioteca_de(familia(c.modelo, c.tipo, c.bits32)), c.biblioteca)
            << c.modelo << "/" << c.tipo;
}

TEST(Familia, VinculaTodasLasOperacionesDeLosSustitutos) {
    for (const char* modelo : {"1", "2"}) {
        Estado e = familia(modelo);
        AvisosGrabados a;
        auto s = vincula(e, a, TARVESK_BANCO);
        EXPECT_TRUE(a.mensajes.empty()) << a.mensajes[0].texto;
        const auto& firmas = modelo[0] == '1' ? operaciones_pnp() : operaciones_factory();
        for (const Firma& f : firmas) EXPECT_TRUE(s->vinculada(f.nombre)) << f.nombre;
    }
    EXPECT_EQ(operaciones_pnp().size(), 37u);
    EXPECT_EQ(operaciones_factory().size(), 10u);
    EXPECT_EQ(operaciones_dornix().size(), 42u);
}

// Both Dornix builds bind the same 42 operations, or every document row of
// the 64-bit build would silently not print.
TEST(Familia, DornixDe64BitsVinculaLasMismasOperaciones) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construido";
    Estado e = familia("3");
    AvisosGrabados a;
    auto s = vincula(e, a, TARVESK_BANCO);
    EXPECT_TRUE(a.mensajes.empty()) << a.mensajes[0].texto;
    for (const char* op : {"PFabrefiscal", "PFrenglon", "PFtotal", "PFDevolucion", "PFpagoImpuesto",
                           "PFTfiscal", "PFRepMemoriaNumero", "PFrepMemNF", "PFconfconexwifi"})
        EXPECT_TRUE(s->vinculada(op)) << op;
}

TEST(Familia, BibliotecaAusenteSeInformaConSuNombreYMotivo) {
    Carpeta vacia;
    Estado e = familia("1");
    e.c_puerto = "COM3";
    AvisosGrabados a;
    auto s = vincula(e, a, vacia.ruta);
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_EQ(a.mensajes[0].titulo, "TOME NOTA POR FAVOR");
    EXPECT_EQ(a.mensajes[0].icono, Icono::alto);
    EXPECT_NE(a.mensajes[0].texto.find("PNPDLL.so"), std::string::npos);
    EXPECT_NE(a.mensajes[0].texto.find("No such file"), std::string::npos) << a.mensajes[0].texto;

    // Nothing is bound: rows fail and are skipped; opening fails with its message.
    std::string buffer;
    EXPECT_FALSE(s->llama("PFrenglon", {"A", "1.000", "1.00", "1"}, buffer));
    EXPECT_FALSE(s->f_abrirpuerto());
    EXPECT_EQ(a.mensajes.back().texto, "Error en el estatus de apertura ()");
}

TEST(Familia, BibliotecaDe32BitsEnProgramaDe64) {
    fs::path dn32 = fs::path(TARVESK_BIN) / "DN32.so";
    if (sizeof(void*) != 8 || !fs::exists(dn32)) GTEST_SKIP() << "DN32.so no construido";
    Carpeta c;
    fs::copy_file(dn32, c.ruta / "DN32.so");
    Estado e = familia("3", "1", true);
    AvisosGrabados a;
    auto s = vincula(e, a, c.ruta);
    ASSERT_EQ(a.mensajes.size(), 1u);
    const std::string& t = a.mensajes[0].texto;
    EXPECT_NE(t.find("DN32.so"), std::string::npos) << t;
    EXPECT_NE(t.find("ELFCLASS32"), std::string::npos) << t;  // the loader's own reason
    EXPECT_NE(t.find("64 bits"), std::string::npos) << t;
    // Windows-1252 like every core text: UTF-8 here would show as "opciÃ³n".
    EXPECT_NE(t.find("desmarque la opci\xF3n de 32 bits en los par\xE1metros"), std::string::npos)
        << t;
    EXPECT_FALSE(s->vinculada("PFSerial"));
}

// A library of the wrong family loads but lacks the operations: one report
// names them all, and the session goes on without them.
TEST(Familia, OperacionesQueFaltanSeInformanJuntas) {
    Carpeta c;
    fs::copy_file(fs::path(TARVESK_BANCO) / "tf-ifuu.so", c.ruta / "PNPDLL.so");
    Estado e = familia("1");
    AvisosGrabados a;
    auto s = vincula(e, a, c.ruta);
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_EQ(a.mensajes[0].titulo, "TOME NOTA POR FAVOR");
    EXPECT_NE(a.mensajes[0].texto.find("PFSerial, PFabrepuerto"), std::string::npos);
    std::string buffer;
    EXPECT_FALSE(s->llama("PFtotal", {}, buffer));
}

TEST(Familia, NombreDeLaBibliotecaSinDistinguirMayusculas) {
    Carpeta c;
    fs::copy_file(fs::path(TARVESK_BANCO) / "PNPDLL.so", c.ruta / "pnpdll.SO");
    Estado e = familia("1");
    AvisosGrabados a;
    auto s = vincula(e, a, c.ruta);
    EXPECT_TRUE(a.mensajes.empty());
    EXPECT_TRUE(s->vinculada("PFSerial"));
}

// A modelo of no family is refused once, with the reason, and binds nothing.
TEST(Familia, FamiliaDesconocidaSeRechazaConMensaje) {
    Estado e = familia("7");
    AvisosGrabados a;
    auto s = vincula(e, a, TARVESK_BANCO);
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_NE(a.mensajes[0].texto.find("\"7\" no es una familia conocida"), std::string::npos)
        << a.mensajes[0].texto;
    std::vector<std::string> zfiscal(20);
    EXPECT_FALSE(s->f_abrirpuerto());
    EXPECT_FALSE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(zfiscal.size(), 20u);
    EXPECT_EQ(a.mensajes.size(), 1u);
}

TEST(Familia, CadaModeloTieneSuFamilia) {
    struct Caso {
        const char* modelo;
        const DescriptorFamilia* familia;
    };
    for (const Caso& c :
         {Caso{"1", &familia_pnp}, Caso{"2", &familia_factory}, Caso{"3", &familia_dornix},
          Caso{"", &familia_dornix}, Caso{" 3 ", &familia_dornix}, Caso{"4", nullptr},
          Caso{"12", nullptr}, Caso{"P", nullptr}})
        EXPECT_EQ(familia_de(c.modelo), c.familia) << '"' << c.modelo << '"';
}

// A stand-in says what it is, and outside a test bench it never stands for a
// printer, even where the vendor's library belongs: the shop would "print"
// documents nobody sees. On a test bench it binds, and says so.
TEST(Familia, ImitacionDelBancoSoloEnUnBancoDePruebas) {
    const char* antes = std::getenv("TARVESK_BANCO_DE_PRUEBAS");
    const std::string guardado = antes ? antes : "";
    unsetenv("TARVESK_BANCO_DE_PRUEBAS");
    Carpeta c;
    fs::create_directories(c.ruta / "bibliotecas");
    fs::copy_file(fs::path(TARVESK_BANCO) / "PNPDLL.so", c.ruta / "bibliotecas" / "PNPDLL.so");
    Estado e = familia("1");
    e.zubica = c.ruta.string() + "/";

    AvisosGrabados a;
    auto s = vincula(e, a);
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_NE(a.mensajes[0].texto.find("banco de pruebas"), std::string::npos)
        << a.mensajes[0].texto;
    EXPECT_FALSE(s->vinculada("PFSerial"));
    EXPECT_FALSE(e.c_impresora_de_prueba);

    std::ofstream(c.ruta / "tarvesk.ini") << "banco_de_pruebas=si\n";
    AvisosGrabados en_banco;
    s = vincula(e, en_banco);
    EXPECT_TRUE(en_banco.mensajes.empty());
    EXPECT_TRUE(s->vinculada("PFSerial"));
    EXPECT_TRUE(e.c_impresora_de_prueba);

    // The real driver is no stand-in, and the program's own folder is not
    // where printer libraries are looked for.
    EXPECT_FALSE(fs::exists(fs::path(TARVESK_BIN) / "PNPDLL.so"));
    Estado dornix = familia("3");
    AvisosGrabados d;
    auto sd = vincula(dornix, d);
    EXPECT_TRUE(d.mensajes.empty());
    EXPECT_TRUE(sd->vinculada("PFSerial"));
    EXPECT_FALSE(dornix.c_impresora_de_prueba);
    if (antes) setenv("TARVESK_BANCO_DE_PRUEBAS", guardado.c_str(), 1);
}

}  // namespace
}  // namespace tarvesk
