// tarvesk-cli zetas as a user runs it: a new installation, a PNP stand-in
// printer holding seven Zs, a range read and exported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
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

// A printer holding `total` Zs, each of twenty amounts of 1.00.
void memoria_con_zetas(const prueba::ImpresoraFalsa& pnp, int total) {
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

// `tarvesk-cli zetas 1 TOTAL --destino xls` started in `dir`, its output
// (both streams) going to `salida`.
pid_t lanza_zetas(const std::string& cli, const fs::path& dir, const std::string& salida,
                  int total) {
    pid_t pid = fork();
    if (pid == 0) {
        if (!freopen(salida.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0 ||
            chdir(dir.c_str()) != 0)
            _exit(127);
        execl(cli.c_str(), cli.c_str(), "zetas", "1", std::to_string(total).c_str(), "--destino",
              "xls", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The Z readings the printer has answered so far.
int zetas_leidas(const prueba::ImpresoraFalsa& pnp) {
    int n = 0;
    for (const auto& c : pnp.diario_completo()) n += c.op == "PFcomando" && c.res != "TO";
    return n;
}

// Whether a reading started in `dir` finished its first part within a few
// seconds: a part's run logs its lines once the part is read (its answers
// may reach their files before).
bool espera_primera_parte(const fs::path& dir) {
    for (int i = 0; i < 2000; ++i) {
        std::ifstream log(dir / "datos" / "rreporte.dbf", std::ios::binary);
        unsigned char cabecera[8] = {};
        if (log.read(reinterpret_cast<char*>(cabecera), sizeof cabecera) &&
            (cabecera[4] | cabecera[5] << 8 | cabecera[6] << 16 | cabecera[7] << 24) > 0)
            return true;
        usleep(5000);
    }
    return false;
}

// The one export a reading left in `carpeta`, and the last Z it names.
fs::path unica_exportada(const fs::path& carpeta, int& hasta) {
    std::vector<fs::path> exportadas;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(carpeta, ec))
        if (f.path().extension() == ".dbf") exportadas.push_back(f.path());
    if (exportadas.size() != 1) return {};
    std::string nombre = exportadas[0].stem().string();  // Z_EOA7001234_0001_NNNN
    hasta = std::stoi(nombre.substr(nombre.size() - 4));
    return exportadas[0];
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

    // A listing that cannot be written is not a reading done.
    auto sin_listado = corre("cd '" + dir.string() + "' && { " + cli +
                             " zetas 5 7 --destino salida 2>&1 >/dev/full; }");
    EXPECT_EQ(sin_listado.codigo, 1) << sin_listado.texto;
    EXPECT_NE(sin_listado.texto.find("tarvesk-cli: no se pudo escribir la salida est\xc3\xa1ndar"),
              std::string::npos)
        << sin_listado.texto;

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

    // A Z the printer gives as a blank answer is left out the same way.
    const std::string z6 = pnp.valor("z.6");
    pnp.pon("z.6", " ");
    auto blanca = corre("cd '" + dir.string() + "' && " + cli + " zetas 4 7 --destino salida");
    EXPECT_EQ(blanca.codigo, 1) << blanca.texto;
    EXPECT_NE(blanca.texto.find("la impresora no dio la Z 6: queda fuera de lo exportado"),
              std::string::npos)
        << blanca.texto;
    EXPECT_EQ(blanca.texto.find("0006  31/01/2024"), std::string::npos) << blanca.texto;
    pnp.pon("z.6", z6);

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

namespace {

// A reading of 3000 Zs on a new installation, started in the background and
// cut short by each test its own way.
class LecturaLarga : public ::testing::Test {
  protected:
    static constexpr int total = 3000;
    void SetUp() override {
        memoria_con_zetas(pnp, total);
        auto instalada = corre(cli + " instalar '" + dir.string() +
                               "' --impresora pnp --puerto COM1 --rif J-31234567-8");
        ASSERT_EQ(instalada.codigo, 0) << instalada.texto;
        ASSERT_TRUE(prueba::pon_banco(dir));
        pid = lanza_zetas(cli, dir, salida, total);
        ASSERT_GE(pid, 0);
    }
    // How the program ended, and all it said.
    int termina(std::string& texto) {
        int st = 0;
        if (waitpid(pid, &st, 0) != pid) return -1;
        std::ifstream in(salida);
        texto.assign(std::istreambuf_iterator<char>(in), {});
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    // The one export: Z_EOA7001234_0001_NNNN holding every Z up to NNNN,
    // and no more than the printer gave; NNNN, or 0.
    int exportadas_hasta(const std::string& texto) {
        int hasta = 0;
        fs::path exportada = unica_exportada(dir / "xls", hasta);
        EXPECT_FALSE(exportada.empty()) << texto;
        if (exportada.empty()) return 0;
        EXPECT_GE(hasta, 1);
        EXPECT_LT(hasta, total);
        EXPECT_LE(hasta, zetas_leidas(pnp));
        bool ok = false;
        auto filas = prueba::lee_con_python("lee_dbf.py", exportada, ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(filas.size(), static_cast<std::size_t>(hasta) + 1);  // the header row too
        return hasta;
    }

    prueba::ImpresoraFalsa pnp{prueba::ImpresoraFalsa::pnp};
    fs::path dir = pnp.carpeta() / "tienda";
    std::string cli = std::string(TARVESK_BIN) + "/tarvesk-cli";
    std::string salida = (pnp.carpeta() / "salida.txt").string();
    pid_t pid = -1;
};

}  // namespace

// Stopped with Ctrl-C: the Zs read so far are exported, the exit says it
// was stopped, and no display pause paced it.
TEST_F(LecturaLarga, CtrlCExportaLasZetasYaLeidas) {
    // Once a first part is read and the printer has answered twenty readings.
    ASSERT_TRUE(espera_primera_parte(dir));
    for (int i = 0; i < 2000 && zetas_leidas(pnp) < 20; ++i) usleep(10000);
    ASSERT_GE(zetas_leidas(pnp), 20);
    kill(pid, SIGINT);
    std::string texto;
    EXPECT_EQ(termina(texto), 130) << texto;
    exportadas_hasta(texto);
    EXPECT_NE(texto.find("lectura detenida"), std::string::npos) << texto;
}

// The printer switched off in the middle of a part: that part is not read,
// whatever its run says of its rows, and the reading fails after exporting
// what came before it, named for that much only.
TEST_F(LecturaLarga, ImpresoraApagadaAMitadExportaSoloLoLeido) {
    // Once a first part is read whole and the printer is well into another.
    ASSERT_TRUE(espera_primera_parte(dir));
    const int antes = zetas_leidas(pnp);
    for (int i = 0; i < 2000 && zetas_leidas(pnp) < antes + 5; ++i) usleep(2000);
    {
        // Switched off under the stand-in's own lock, so its next call sees it.
        int fd = ::open(pnp.memoria().c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        const char apagada[] = "sin_respuesta=1\n";
        ASSERT_EQ(::write(fd, apagada, sizeof apagada - 1), ssize_t(sizeof apagada - 1));
        flock(fd, LOCK_UN);
        ::close(fd);
    }
    std::string texto;
    EXPECT_EQ(termina(texto), 1) << texto;
    int hasta = exportadas_hasta(texto);
    EXPECT_NE(texto.find("la impresora no respondi\xc3\xb3; se exportan las Z le\xc3\xad"
                         "das, de la 1 a la " +
                         std::to_string(hasta)),
              std::string::npos)
        << texto;
}
