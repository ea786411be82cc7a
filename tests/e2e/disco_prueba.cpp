// A disk that fails under a real tarvesk-cli vigilar printing on the
// dornix-sim program over TCP: the installation's datos/ on a small file
// system that fills up in the middle of an invoice, the watched folder (where
// the claims and the answers go) filling up the same way, and datos/ turned
// read-only by the kernel in the middle of an invoice. Each test runs in a
// mount namespace of its own, so a test that dies leaves nothing mounted;
// where mounting is not permitted it is skipped and says so.
//
// What must hold: nothing printed twice on the simulator's roll, the
// operator told, the document kept, and once the disk is writable again the
// document finishes: logged once, its answer "impreso" with its number.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstring>
#include <fstream>
#include <map>

#include "banco_e2e.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/tablas.h"
#include "monitor/reclamo.h"
#include "monitor/respuesta.h"
#include "printing/documento.h"
#include "startup/inicio.h"

namespace tarvesk {
namespace {

using namespace prueba;
const fs::path bin = TARVESK_BIN;

// An invoice of `n` items of 1.00 at 16 %: its log lines need more than one
// page of a file system, so appending them always needs new space.
std::string factura_larga(int n, const std::string& articulo) {
    std::string s = "<FACTURA><RIF V-2><RAZON CLIENTE " + articulo + ">\r\n";
    for (int i = 1; i <= n; ++i)
        s += "<RENGLON><DESCRIPCION " + articulo + " " + std::to_string(i) +
             "><CANTIDAD 1><MONTO 1.00>\r\n";
    return s + "<FIN>\r\n";
}
const std::string larga = factura_larga(30, "ARTICULO");
constexpr const char* total_larga = "34.80";
const std::string corta =
    "<FACTURA><RIF V-1><RAZON CLIENTE>\r\n"
    "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>\r\n"
    "<RENGLON-EXENTO><DESCRIPCION LECHE><CANTIDAD 1><MONTO 10.00>\r\n<FIN>\r\n";
constexpr const char* total_corta = "13.48";

class Disco : public ::testing::Test {
  protected:
    const fs::path simulador = fs::path(TARVESK_BANCO) / "dornix-sim";

    void SetUp() override {
        for (const char* p : {"tarvesk-cli", "DN64.so"})
            if (!fs::exists(bin / p)) GTEST_SKIP() << p << " no construido";
        if (!fs::exists(simulador)) GTEST_SKIP() << "dornix-sim no construido";
        // Mounts made from here on are seen by this process and its children only.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "omitida: no se permite montar sistemas de archivos ("
                         << std::strerror(errno) << ")";
        raiz = fs::temp_directory_path() /
               ("tarvesk-disco-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        cola = raiz / "cola";
        est = raiz / "caja";
        roll = raiz / "sim";
        for (const auto& d : {cola, est, roll}) fs::create_directories(d);
        salida = raiz / "vigilar.out";
    }
    void TearDown() override {
        para_vigilar(SIGKILL);
        if (sim > 0) {
            ::kill(sim, SIGKILL);
            ::waitpid(sim, nullptr, 0);
        }
        for (auto m = montados.rbegin(); m != montados.rend(); ++m)
            ::umount2(m->c_str(), MNT_DETACH);
        if (!HasFailure() && !raiz.empty()) fs::remove_all(raiz);
    }

    // A tmpfs of `bytes` over `dir`; false (the test skipped) where not permitted.
    bool monta_tmpfs(const fs::path& dir, long bytes) {
        std::string op = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, op.c_str()) != 0) {
            ADD_FAILURE() << "no se pudo montar tmpfs: " << std::strerror(errno);
            return false;
        }
        montados.push_back(dir);
        return true;
    }

    void arranca_todo() {
        fs::path sim_out = raiz / "sim.out";
        sim = lanza({simulador.string(), "--carpeta", roll.string(), "--tcp", "0"}, sim_out);
        puerta = puerta_del_simulador(sim_out);
        ASSERT_FALSE(puerta.empty());
        ASSERT_EQ(instala_dornix(bin, est, cola, puerta), 0);
    }
    void arranca_vigilar() {
        vigilar = lanza({(bin / "tarvesk-cli").string(), "vigilar", "--carpeta", est.string(),
                         "--intervalo", "0.05", "--sin-pausas"},
                        salida);
        std::size_t antes = cuenta(texto(), "Esperando");
        ASSERT_TRUE(espera_hasta([&] { return cuenta(texto(), "Esperando") > int(antes); }))
            << texto();
    }
    int para_vigilar(int senal) {
        if (vigilar <= 0) return 0;
        ::kill(vigilar, senal);
        int st = espera_fin(vigilar);
        vigilar = -1;
        return st;
    }

    std::string texto() const { return lee_archivo(salida).value_or(""); }
    std::string rollo() const { return lee_archivo(roll / "rollo.txt").value_or(""); }

    fs::path deja(const std::string& nombre, const std::string& contenido) {
        fs::path tmp = cola / (nombre + ".tmp"), doc = cola / nombre;
        std::ofstream(tmp, std::ios::binary) << contenido;
        fs::rename(tmp, doc);
        return doc;
    }

    // Waits for the invoice's opening on the roll, then takes every byte
    // left on the file system of `carpeta`.
    void llena_al_abrir(const fs::path& carpeta) {
        ASSERT_TRUE(espera_hasta([&] { return rollo().find("RAZON SOCIAL") != std::string::npos; }))
            << texto();
        int fd = ::open((carpeta / "relleno").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        std::string trozo(64 * 1024, 'x');
        for (std::size_t n = trozo.size(); n > 0; n /= 2)
            while (::write(fd, trozo.data(), n) == static_cast<ssize_t>(n)) {
            }
        int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC) << std::strerror(error);
        relleno = carpeta / "relleno";
    }

    // Each document's lines exactly once in the log.
    void registro_una_vez(const std::vector<std::string>& textos) {
        std::string error;
        std::map<std::string, int> veces = veces_en_registro(est, error), esperadas;
        ASSERT_EQ(error, "");
        for (const auto& s : textos)
            for (const auto& l : lineas_de(s)) ++esperadas[recorta_der(l)];
        EXPECT_EQ(veces, esperadas);
    }

    // Printed once each, with its total; its answer "impreso" with a number.
    void impresas(const std::vector<std::pair<fs::path, const char*>>& docs) {
        std::string r = rollo();
        EXPECT_EQ(cuenta(r, "FACTURA No "), int(docs.size())) << r;
        for (const auto& [doc, total] : docs) {
            int veces = 0;
            for (auto k = r.find("TOTAL "); k != std::string::npos; k = r.find("TOTAL ", k + 1))
                veces += recorta(r.substr(k + 6, r.find('\n', k) - k - 6)) == total;
            EXPECT_EQ(veces, 1) << total << "\n" << r;
            std::string resp = lee_archivo(ruta_respuesta(doc)).value_or("");
            EXPECT_NE(resp.find("\"estado\":\"impreso\""), std::string::npos) << resp;
            EXPECT_EQ(resp.find("\"numero\":\"\""), std::string::npos) << resp;
            EXPECT_EQ(resp.find("\"numero\":null"), std::string::npos) << resp;
            EXPECT_EQ(resp.find("no se pudo"), std::string::npos) << resp;
            EXPECT_FALSE(fs::exists(doc));
            EXPECT_FALSE(fs::exists(reclamo_de(doc)));
        }
    }

    fs::path raiz, cola, est, roll, salida, relleno;
    std::string puerta;
    std::vector<fs::path> montados;
    pid_t vigilar = -1, sim = -1;
};

TEST_F(Disco, DatosLlenoAMitadDeFacturaNoReimprimeAvisaYTerminaAlLiberarse) {
    ASSERT_NO_FATAL_FAILURE(arranca_todo());
    ASSERT_TRUE(monta_tmpfs(est / "datos", 4 << 20));
    ASSERT_NO_FATAL_FAILURE(arranca_vigilar());
    fs::path primera = deja("factura1.txt", larga);
    ASSERT_NO_FATAL_FAILURE(llena_al_abrir(est / "datos"));

    // Printed, its log refused: the file and its journal stay, the operator hears.
    ASSERT_TRUE(espera_hasta([&] {
        return texto().find("se imprimió pero no se pudo anotar en el registro") !=
               std::string::npos;
    })) << texto();
    EXPECT_NE(texto().find("lleno"), std::string::npos) << texto();
    // The billing program hears it too, and its answer stays true: printed.
    std::string resp = lee_archivo(ruta_respuesta(primera)).value_or("");
    EXPECT_NE(resp.find("\"estado\":\"impreso\""), std::string::npos) << resp;
    EXPECT_NE(resp.find("no se pudo anotar en el registro"), std::string::npos) << resp;
    EXPECT_TRUE(fs::exists(primera));
    EXPECT_TRUE(fs::exists(reclamo_de(primera)));

    // The next document prints, once, and waits for the log the same way.
    fs::path segunda = deja("factura2.txt", corta);
    ASSERT_TRUE(espera_hasta([&] {
        return texto().find("factura2.txt se imprimió pero no se pudo anotar") != std::string::npos;
    })) << texto();
    std::this_thread::sleep_for(500ms);  // ten ticks
    EXPECT_EQ(cuenta(rollo(), "FACTURA No "), 2) << rollo();
    EXPECT_TRUE(fs::exists(primera));
    EXPECT_TRUE(fs::exists(segunda));

    // Told once: the table's notices do not come back at every poll.
    EXPECT_EQ(cuenta(texto(), "Verifique sus Datos"), 2) << texto();
    fs::remove(relleno);
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(primera) && !fs::exists(segunda); }))
        << texto();
    EXPECT_TRUE(WIFEXITED(para_vigilar(SIGTERM)));
    impresas({{primera, total_larga}, {segunda, total_corta}});
    registro_una_vez({larga, corta});
}

TEST_F(Disco, CarpetaVigiladaLlenaAMitadDeFacturaGuardaLaRespuestaParaDespues) {
    ASSERT_TRUE(monta_tmpfs(cola, 1 << 20));
    ASSERT_NO_FATAL_FAILURE(arranca_todo());
    ASSERT_NO_FATAL_FAILURE(arranca_vigilar());
    fs::path doc = deja("factura.txt", larga);
    ASSERT_NO_FATAL_FAILURE(llena_al_abrir(cola));

    // The billing program may not see its file go before its answer is there.
    ASSERT_TRUE(espera_hasta([&] {
        return texto().find("no se pudo escribir su respuesta") != std::string::npos;
    })) << texto();
    EXPECT_NE(texto().find("el disco está lleno"), std::string::npos) << texto();
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(fs::exists(doc));
    EXPECT_EQ(cuenta(rollo(), "FACTURA No "), 1) << rollo();

    fs::remove(relleno);
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(doc); })) << texto();
    EXPECT_TRUE(WIFEXITED(para_vigilar(SIGTERM)));
    impresas({{doc, total_larga}});
    registro_una_vez({larga});
}

TEST_F(Disco, DatosDeSoloLecturaAMitadDeFacturaSeTerminaAlRepararse) {
    ASSERT_NO_FATAL_FAILURE(arranca_todo());
    // ext4 on a loop device, which the kernel turns read-only on an error
    // even with files open for writing, as it does with a failing disk.
    fs::path imagen = raiz / "datos.img", datos = est / "datos";
    std::string formatea = "truncate -s 16M " + imagen.string() + " && mkfs.ext4 -q -m 0 " +
                           imagen.string() + " >/dev/null 2>&1";
    if (std::system(formatea.c_str()) != 0) GTEST_SKIP() << "omitida: no hay mkfs.ext4";
    std::string monta = "mount -o loop,errors=remount-ro " + imagen.string() + " " +
                        datos.string() + " 2>/dev/null";
    if (std::system(monta.c_str()) != 0) GTEST_SKIP() << "omitida: no se puede montar un loop";
    montados.push_back(datos);
    std::string dispositivo;
    {
        FILE* f = ::popen(("findmnt -n -o SOURCE " + datos.string()).c_str(), "r");
        char b[256] = {};
        if (f && std::fgets(b, sizeof b, f)) dispositivo = recorta(b);
        if (f) ::pclose(f);
    }
    fs::path disparo =
        fs::path("/sys/fs/ext4") / fs::path(dispositivo).filename() / "trigger_fs_error";
    if (dispositivo.empty() || !fs::exists(disparo))
        GTEST_SKIP() << "omitida: el núcleo no ofrece " << disparo;

    ASSERT_NO_FATAL_FAILURE(arranca_vigilar());
    fs::path doc = deja("factura.txt", larga);
    ASSERT_TRUE(espera_hasta([&] { return rollo().find("RAZON SOCIAL") != std::string::npos; }))
        << texto();
    std::ofstream(disparo) << "prueba\n";
    ASSERT_TRUE(espera_hasta([&] {
        return texto().find("se imprimió pero no se pudo anotar en el registro") !=
               std::string::npos;
    })) << texto();
    EXPECT_NE(texto().find("el disco es de solo lectura"), std::string::npos) << texto();
    EXPECT_NE(
        lee_archivo(ruta_respuesta(doc)).value_or("").find("no se pudo anotar en el registro"),
        std::string::npos);
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(fs::exists(doc));
    EXPECT_EQ(cuenta(rollo(), "FACTURA No "), 1) << rollo();

    // Repaired: the program stopped, the disk mounted again, the program started.
    EXPECT_TRUE(WIFEXITED(para_vigilar(SIGTERM))) << texto();
    ASSERT_EQ(::umount(datos.c_str()), 0) << std::strerror(errno);
    montados.pop_back();
    ASSERT_EQ(std::system(monta.c_str()), 0);
    montados.push_back(datos);
    ASSERT_NO_FATAL_FAILURE(arranca_vigilar());
    ASSERT_TRUE(espera_hasta([&] { return !fs::exists(doc); })) << texto();
    EXPECT_TRUE(WIFEXITED(para_vigilar(SIGTERM)));
    impresas({{doc, total_larga}});
    registro_una_vez({larga});
}

}  // namespace
}  // namespace tarvesk
