// tarvesk-cli zetas as a user runs it: a new installation, a PNP stand-in
// printer holding seven Zs, a range read and exported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>

#include "../cli/ejecuta.h"
#include "../fakes/banco.h"
#include "../fakes/impresora_falsa.h"
#include "comun/avisos_grabados.h"
#include "lectores.h"
#include "printing/familia.h"
#include "startup/inicio.h"

using namespace tarvesk;
namespace fs = std::filesystem;

namespace {

using prueba::Salida;

Salida corre(const std::string& orden) {
    return prueba::ejecuta(orden);
}

// Stores one printer setting as it is, past the rules the forms apply.
bool pon_en_ximpresora(const fs::path& dir, const char* campo, const char* valor) {
    Estado e;
    AvisosGrabados a;
    RelojFalso reloj;
    carpetas_de(e, dir);
    Tablas t(e, a, reloj);
    if (!t.abrir("ximpresora")) return false;
    t.actual().primero();
    bool bien = t.actual().reemplaza(campo, std::string(valor));
    t.cierra_todas();
    return bien;
}

}  // namespace

TEST(OrdenZetas, LeeElRangoDeLaImpresoraYLoExporta) {
    prueba::ImpresoraFalsa pnp(prueba::ImpresoraFalsa::pnp);
    pnp.pon("registro", "EOA7001234");
    pnp.pon("rif", "J-31234567-8");
    pnp.pon("fecha", "240131");
    fs::path dir = pnp.carpeta() / "tienda";
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli";
    // The family brings its Z layout: nothing else is set by hand.
    auto instalada = corre(cli + " instalar '" + dir.string() +
                           "' --impresora pnp --puerto COM1 --rif J-31234567-8");
    ASSERT_EQ(instalada.codigo, 0) << instalada.texto;
    ASSERT_TRUE(prueba::pon_banco(dir));

    {
        Estado e;
        AvisosGrabados a;
        RelojFalso reloj;
        // Seven Z reports closed on the printer.
        e.c_modelo = "1";
        e.c_puerto = "COM1";
        auto s = vincula(e, a, TARVESK_BANCO);
        ASSERT_TRUE(s->f_abrirpuerto());
        for (int z = 1; z <= 7; ++z) {
            pnp.pon("factura", std::to_string(z * 10));
            std::string buffer;
            ASSERT_TRUE(s->llama("PFrepz", {}, buffer));
        }
        s->f_cerrarpuerto();
    }

    auto bien = corre("cd '" + dir.string() + "' && " + cli + " zetas 5 7 --destino salida");
    ASSERT_EQ(bien.codigo, 0) << bien.texto;
    EXPECT_NE(bien.texto.find("0005  31/01/2024  00000041    00000050"), std::string::npos)
        << bien.texto;
    EXPECT_NE(bien.texto.find("0007  31/01/2024  00000061    00000070"), std::string::npos);
    EXPECT_EQ(bien.texto.find("0004  31/01/2024"), std::string::npos);  // read, not exported
    bool ok = false;
    auto filas =
        prueba::lee_con_python("lee_dbf.py", dir / "salida" / "Z_EOA7001234_0005_0007.dbf", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(filas.size(), 4u);
    EXPECT_TRUE(fs::exists(dir / "salida" / "Z_EOA7001234_0005_0007.xls"));
    for (const auto& f : fs::directory_iterator(dir))  // no snapshot table left behind
        EXPECT_FALSE(f.path().filename().string().rfind("r", 0) == 0 &&
                     f.path().extension() == ".dbf")
            << f.path();

    // An answer that cannot be written: its Z is left out of what is
    // exported, and the reading says so and fails.
    fs::remove(dir / "Z0006.TXT");
    fs::create_directory(dir / "Z0006.TXT");
    auto sin6 = corre("cd '" + dir.string() + "' && " + cli + " zetas 4 7 --destino salida");
    EXPECT_EQ(sin6.codigo, 1) << sin6.texto;
    EXPECT_NE(sin6.texto.find("omitida (guarda ultimo() en \"Z0006.TXT\"): no se pudo grabar"),
              std::string::npos)
        << sin6.texto;
    EXPECT_NE(
        sin6.texto.find("no se pudo grabar la respuesta de la Z 6: queda fuera de lo exportado"),
        std::string::npos)
        << sin6.texto;
    EXPECT_EQ(sin6.texto.find("0006  31/01/2024"), std::string::npos) << sin6.texto;
    EXPECT_NE(sin6.texto.find("0007  31/01/2024  00000051    00000070"), std::string::npos);
    filas = prueba::lee_con_python("lee_dbf.py", dir / "salida" / "Z_EOA7001234_0004_0007.dbf", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(filas.size(), 4u);  // the header, Z 4, 5 and 7
    fs::remove(dir / "Z0006.TXT");

    auto lejos = corre("cd '" + dir.string() + "' && " + cli + " zetas 5 9");
    EXPECT_EQ(lejos.codigo, 1);
    EXPECT_NE(lejos.texto.find("la \xc3\xbaltima Z de la impresora es la 7"), std::string::npos)
        << lejos.texto;
    EXPECT_EQ(corre(cli + " zetas 5").codigo, 2);
}

// A layout that cannot place a single value is refused before the printer
// is asked, with what to do: every amount would otherwise read as 0.
TEST(OrdenZetas, TramaSinPosicionesSeRechaza) {
    fs::path dir = fs::temp_directory_path() / ("tarvesk-trama-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli";
    ASSERT_EQ(corre(cli + " instalar '" + dir.string() + "' --impresora pnp").codigo, 0);
    fs::copy_file(dir / "ztrama.dbf", dir / "ztramavacia.dbf");
    struct Caso {
        const char* ntrama;
        const char* dice;
    };
    for (const Caso& c :
         {Caso{"", "No hay una trama Z elegida"}, Caso{"VACIA", "no tiene ninguna posici\xc3\xb3n"},
          Caso{"OTRA", "No existe la trama Z ztramaOTRA.dbf"}}) {
        ASSERT_TRUE(pon_en_ximpresora(dir, "ntrama", c.ntrama));
        auto r = corre("cd '" + dir.string() + "' && " + cli + " zetas 1 2");
        EXPECT_EQ(r.codigo, 1) << c.ntrama;
        EXPECT_NE(r.texto.find(c.dice), std::string::npos) << r.texto;
        EXPECT_NE(r.texto.find("configurar ntrama="), std::string::npos) << r.texto;
    }
    fs::remove_all(dir);
}

// A modelo of no family: neither the Z reading nor the printer's status
// goes ahead, and both say why.
TEST(OrdenZetas, ModeloDesconocidoSeRechazaEnZetasYEstado) {
    fs::path dir = fs::temp_directory_path() / ("tarvesk-modelo-" + std::to_string(getpid()));
    fs::remove_all(dir);
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli";
    ASSERT_EQ(corre(cli + " instalar '" + dir.string() + "'").codigo, 0);
    ASSERT_TRUE(pon_en_ximpresora(dir, "modelo", "7"));
    for (const char* orden : {" zetas 1 1 --carpeta '", " estado --carpeta '"}) {
        auto r = corre(cli + orden + dir.string() + "'");
        EXPECT_EQ(r.codigo, 1) << orden << r.texto;
        EXPECT_NE(r.texto.find("\"7\" no es una familia conocida"), std::string::npos)
            << orden << r.texto;
        EXPECT_EQ(r.texto.find("Equipo Fiscal"), std::string::npos) << orden << r.texto;
    }
    fs::remove_all(dir);
}

// A long reading stopped with Ctrl-C: the Zs read so far are exported, the
// exit says it was stopped, and no display pause paced it.
TEST(OrdenZetas, CtrlCExportaLasZetasYaLeidas) {
    prueba::ImpresoraFalsa pnp(prueba::ImpresoraFalsa::pnp);
    const int total = 3000;
    {
        std::ofstream m(pnp.memoria(), std::ios::trunc);
        m << "factura=" << 10 * total << "\nfecha=240131\nregistro=EOA7001234\n"
          << "rif=J-31234567-8\nzeta=" << total << "\n";
        for (int k = 1; k <= total; ++k) {
            char z[64];
            std::snprintf(z, sizeof z, "%04d,240131,2000,%08d,%08d", k, 10 * k, 0);
            m << "z." << k << "=" << z;
            for (int i = 0; i < 20; ++i) m << ",000000000100";
            m << "\n";
        }
    }
    fs::path dir = pnp.carpeta() / "tienda";
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli";
    auto instalada = corre(cli + " instalar '" + dir.string() +
                           "' --impresora pnp --puerto COM1 --rif J-31234567-8");
    ASSERT_EQ(instalada.codigo, 0) << instalada.texto;
    ASSERT_TRUE(prueba::pon_banco(dir));

    std::string salida = (pnp.carpeta() / "salida.txt").string();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!freopen(salida.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(127);
        execl(cli.c_str(), cli.c_str(), "zetas", "1", std::to_string(total).c_str(), "--destino",
              "xls", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Stopped once the printer has answered twenty Z readings.
    auto leidas = [&] {
        int n = 0;
        for (const auto& c : pnp.diario_completo()) n += c.op == "PFcomando";
        return n;
    };
    for (int i = 0; i < 2000 && leidas() < 20; ++i) usleep(10000);
    ASSERT_GE(leidas(), 20);
    kill(pid, SIGINT);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    std::ifstream in(salida);
    std::string texto((std::istreambuf_iterator<char>(in)), {});
    ASSERT_TRUE(WIFEXITED(st)) << texto;
    EXPECT_EQ(WEXITSTATUS(st), 130) << texto;

    std::vector<fs::path> exportadas;
    for (const auto& f : fs::directory_iterator(dir / "xls"))
        if (f.path().extension() == ".dbf") exportadas.push_back(f.path());
    ASSERT_EQ(exportadas.size(), 1u) << texto;
    // Z_EOA7001234_0001_NNNN: every Z up to NNNN, and no more than the printer gave.
    std::string nombre = exportadas[0].stem().string();
    int hasta = std::stoi(nombre.substr(nombre.size() - 4));
    EXPECT_GE(hasta, 1);
    EXPECT_LT(hasta, total);
    EXPECT_LE(hasta, leidas());
    bool ok = false;
    auto filas = prueba::lee_con_python("lee_dbf.py", exportadas[0], ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(filas.size(), static_cast<std::size_t>(hasta) + 1);  // the header row too
    EXPECT_NE(texto.find("lectura detenida"), std::string::npos) << texto;
}
