// A shop's installation made and set from the command line, read back by
// an independent table reader.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ejecuta.h"

using namespace tarvesk::prueba;
namespace fs = std::filesystem;

namespace {

// One field of a table's first record, as python3-dbfread reads it.
std::string campo(const fs::path& tabla, const char* nombre) {
    Salida s = ejecuta(
        "/usr/bin/python3 -c 'import dbfread, sys; "
        "r = next(iter(dbfread.DBF(sys.argv[1], encoding=\"cp1252\"))); "
        "print({k.lower(): v for k, v in r.items()}[sys.argv[2]])' '" +
            tabla.string() + "' " + nombre,
        false);
    if (!s.texto.empty() && s.texto.back() == '\n') s.texto.pop_back();
    return s.texto;
}

std::string contenido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
}

class Instalar : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() /
               ("tarvesk-instalar-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz);
    }
    void TearDown() override { fs::remove_all(raiz); }
    fs::path raiz;
    const std::string cli = bin("tarvesk-cli");
};

}  // namespace

TEST_F(Instalar, TodoLoQueNecesitaYLaTiendaAjustada) {
    fs::path dir = raiz / "tienda";
    Salida s = ejecuta(cli + " instalar '" + dir.string() +
                       "' --impresora dornix --puerto COM12 --dispositivo /dev/ttyUSB0 --32bits"
                       " --empresa 'Comercial Ñandú, C.A.' --rif j-31234567-8 --documentos '" +
                       (raiz / "docs").string() + "' --cola si --contribuyente si");
    ASSERT_EQ(s.codigo, 0) << s.texto;
    EXPECT_NE(s.texto.find("verificador"), std::string::npos) << s.texto;  // a warning only
    for (const char* f : {"origen/ximpresora.dbf", "sistema/ximpresora.dbf", "sistema/xsistema.dbf",
                          "sistema/xcontrol.dbf", "zestacion.dbf", "zzeta.dbf", "ztrama.dbf",
                          "ztramapnp.dbf", "ztramatf.dbf", "tarvesk.ini", "datos", "bibliotecas"})
        EXPECT_TRUE(fs::exists(dir / f)) << f;
    EXPECT_TRUE(fs::is_symlink(dir / "tarvesk"));
    EXPECT_TRUE(fs::is_directory(raiz / "docs"));

    const fs::path x = dir / "sistema";
    EXPECT_EQ(campo(x / "ximpresora.dbf", "modelo"), "3");
    EXPECT_EQ(campo(x / "ximpresora.dbf", "puerto"), "COM12");
    EXPECT_EQ(campo(x / "ximpresora.dbf", "tipo"), "2");
    EXPECT_EQ(campo(x / "ximpresora.dbf", "bits32"), "True");
    EXPECT_EQ(campo(x / "xcontrol.dbf", "nombre"), "Comercial Ñandú, C.A.");
    EXPECT_EQ(campo(x / "xcontrol.dbf", "rif"), "J-31234567-8");
    EXPECT_EQ(campo(x / "xcontrol.dbf", "contribuye"), "True");
    EXPECT_EQ(campo(x / "xsistema.dbf", "archifis"), (raiz / "docs" / "*.txt").string());
    EXPECT_EQ(campo(x / "xsistema.dbf", "colaimpre"), "2");
    EXPECT_NE(contenido(dir / "tarvesk.ini").find("com12=/dev/ttyUSB0"), std::string::npos);

    // A PNP installation reads its Zs through its own layout; its documents
    // folder may lie inside it.
    Salida pnp =
        ejecuta(cli + " instalar '" + (raiz / "pnp").string() + "' --impresora pnp --documentos '" +
                (raiz / "pnp" / "entrada").string() + "'");
    ASSERT_EQ(pnp.codigo, 0) << pnp.texto;
    EXPECT_TRUE(fs::is_directory(raiz / "pnp" / "entrada"));
    EXPECT_EQ(campo(raiz / "pnp" / "sistema" / "ximpresora.dbf", "ntrama"), "PNP");
}

// A refused value leaves no installation behind, and on an existing one
// changes nothing at all.
TEST_F(Instalar, ValoresMalosNoCambianNada) {
    fs::path dir = raiz / "tienda";
    Salida mala = ejecuta(cli + " instalar '" + dir.string() + "' --rif J-123 --puerto COM3");
    EXPECT_EQ(mala.codigo, 2) << mala.texto;
    EXPECT_NE(mala.texto.find("R.I.F."), std::string::npos) << mala.texto;
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz), fs::directory_iterator{}), 0);

    ASSERT_EQ(
        ejecuta(cli + " instalar '" + dir.string() + "' --puerto COM3 --rif J-07013380-5").codigo,
        0);
    const std::string antes_i = contenido(dir / "sistema" / "ximpresora.dbf"),
                      antes_c = contenido(dir / "sistema" / "xcontrol.dbf");
    for (const std::string malo : {"rif=J-0701338-5 puerto=COM4", "puerto=COM100 rif=J-07013380-5",
                                   "puerto=LPT1", "modelo=7", "desconocido=1"}) {
        Salida r = ejecuta(cli + " configurar --carpeta '" + dir.string() + "' " + malo);
        EXPECT_EQ(r.codigo, 2) << malo << ": " << r.texto;
        EXPECT_NE(r.texto.find("no se cambió nada"), std::string::npos) << r.texto;
    }
    EXPECT_EQ(contenido(dir / "sistema" / "ximpresora.dbf"), antes_i);
    EXPECT_EQ(contenido(dir / "sistema" / "xcontrol.dbf"), antes_c);

    Salida bien =
        ejecuta(cli + " configurar --carpeta '" + dir.string() + "' 'Puerto de la Impresora=COM4'");
    EXPECT_EQ(bien.codigo, 0) << bien.texto;
    EXPECT_EQ(campo(dir / "sistema" / "ximpresora.dbf", "puerto"), "COM4");
    Salida lista = ejecuta(cli + " configurar --carpeta '" + dir.string() + "'", false);
    EXPECT_NE(lista.texto.find("Puerto de la Impresora:"), std::string::npos);
    EXPECT_NE(lista.texto.find("J-07013380-5"), std::string::npos) << lista.texto;

    EXPECT_EQ(ejecuta(cli + " configurar --carpeta '" + (raiz / "no").string() + "'").codigo, 1);
}

// With the stand-ins in the build and even in the installation's library
// folder, a PNP shop without the test-bench setting neither shows a printer
// nor prints, and says why; with the setting, it says it is a test printer.
TEST_F(Instalar, SinBancoDePruebasLaImitacionNoImprime) {
    fs::path dir = raiz / "tienda";
    ASSERT_EQ(
        ejecuta(cli + " instalar '" + dir.string() + "' --impresora pnp --puerto COM1").codigo, 0);
    fs::create_symlink(fs::path(TARVESK_BANCO) / "PNPDLL.so", dir / "bibliotecas" / "PNPDLL.so");
    std::ofstream(raiz / "f.txt") << "<CLIENTE>\n<FIN>\n";
    const std::string sin = "env -u TARVESK_BANCO_DE_PRUEBAS " + cli;
    for (const std::string& orden :
         {std::string(" estado"), " imprimir '" + (raiz / "f.txt").string() + "'"}) {
        Salida r = ejecuta(sin + orden + " --carpeta '" + dir.string() + "'");
        EXPECT_EQ(r.codigo, 1) << orden << r.texto;
        EXPECT_NE(r.texto.find("banco de pruebas"), std::string::npos) << r.texto;
        EXPECT_EQ(r.texto.find("Finalizado"), std::string::npos) << r.texto;
    }
    std::ofstream(dir / "tarvesk.ini", std::ios::app) << "banco_de_pruebas=si\n";
    Salida banco = ejecuta(sin + " estado --carpeta '" + dir.string() + "'");
    EXPECT_NE(banco.texto.find("IMPRESORA DE PRUEBA"), std::string::npos) << banco.texto;
}

// Started from a folder that is no installation (as a menu launcher does),
// the desktop program waits for the user's decision and writes nothing.
TEST_F(Instalar, ElEscritorioFueraDeUnaInstalacionNoEscribeNada) {
    if (!fs::exists(bin("tarvesk"))) GTEST_SKIP() << "tarvesk no construido";
    fs::path casa = raiz / "casa", run = raiz / "run";
    fs::create_directories(casa);
    fs::create_directories(run);
    fs::permissions(run, fs::perms::owner_all);
    Salida s = ejecuta("cd '" + casa.string() + "' && XDG_RUNTIME_DIR='" + run.string() +
                       "' QT_QPA_PLATFORM=offscreen timeout 3 " + bin("tarvesk"));
    EXPECT_EQ(s.codigo, 124) << s.texto;  // still asking when stopped
    EXPECT_TRUE(fs::is_empty(casa));
}

// vigilar keeps its own log in datos/, apart from the driver's trace, and
// under systemd gives each line its journal priority.
TEST_F(Instalar, VigilarLlevaSuRegistroYLaTrazaAparte) {
    fs::path dir = raiz / "tienda";
    ASSERT_EQ(ejecuta(cli + " instalar '" + dir.string() +
                      "' --impresora dornix --ip 127.0.0.1 --puerta 9 --rif J-31234567-5")
                  .codigo,
              0);
    Salida s = ejecuta("JOURNAL_STREAM=8:1234 timeout --preserve-status -s INT 4 " + cli +
                       " vigilar --carpeta '" + dir.string() + "'");
    EXPECT_EQ(s.codigo, 0) << s.texto;
    std::istringstream lineas(s.texto);
    std::string l;
    int vistas = 0;
    while (std::getline(lineas, l)) {
        ++vistas;
        EXPECT_TRUE(l.rfind("<6>", 0) == 0 || l.rfind("<4>", 0) == 0) << l;
        for (unsigned char c : l) EXPECT_GE(c, 0x20) << l;  // no raw control bytes
    }
    EXPECT_GT(vistas, 1);
    std::string registro = contenido(dir / "datos" / "vigilar.log");
    EXPECT_NE(registro.find("Monitor iniciado en " + dir.string()), std::string::npos) << registro;
    EXPECT_NE(registro.find("Monitor detenido"), std::string::npos) << registro;
    EXPECT_NE(registro.find(" AVISO "), std::string::npos)
        << registro;  // the printer did not answer
    // The driver's trace went to its own file, not among vigilar's lines.
    std::string traza = contenido(dir / "datos" / "traza_impresora.log");
    EXPECT_FALSE(traza.empty());
    std::string primera = traza.substr(0, traza.find('\n'));
    EXPECT_EQ(s.texto.find(primera), std::string::npos) << primera;
}
