// PNP session routines against the stand-in PNPDLL.so: what the library is
// sent, the messages, the status files and the arrays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "../fakes/impresora_falsa.h"
#include "comun/avisos_grabados.h"
#include "printing/familia.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::ImpresoraFalsa;
using V = std::vector<std::string>;

class SesionPnp : public ::testing::Test {
  protected:
    SesionPnp() {
        e.c_modelo = "1";
        e.c_tipo = "2";
        e.c_puerto = "COM3";
        e.zubica = (pnp.carpeta() / "trabajo").string() + "/";
        fs::create_directories(e.zubica);
        pnp.pon("registro", "EOA7001234");
        pnp.pon("rif", "J-31234567-8");
        s = vincula(e, a, TARVESK_BANCO);
    }
    ~SesionPnp() override { s->f_cerrarpuerto(); }

    std::string archivo(const char* nombre) {
        std::ifstream in(fs::path(e.zubica) / nombre, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ImpresoraFalsa pnp{ImpresoraFalsa::pnp};
    Estado e;
    AvisosGrabados a;
    std::unique_ptr<SesionImpresora> s;
};

TEST_F(SesionPnp, AbreElNumeroDelPuertoYLuegoSoloConfirma) {
    EXPECT_TRUE(s->f_abrirpuerto());
    EXPECT_TRUE(s->f_abrirpuerto());
    EXPECT_EQ(pnp.llamadas(), (V{"PFSerial()=ER", "PFabrepuerto(3)=OK", "PFSerial()=OK"}));
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionPnp, SegundaAperturaExitosaNoDiceNada) {
    pnp.pon("falla_apertura", "1");
    EXPECT_TRUE(s->f_abrirpuerto());
    EXPECT_EQ(pnp.llamadas(), (V{"PFSerial()=ER", "PFabrepuerto(3)=ER", "PFcierrapuerto()=ER",
                                 "PFabrepuerto(3)=OK"}));
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionPnp, AperturaFallidaMuestraLasTresRespuestas) {
    pnp.pon("falla_apertura", "2");
    EXPECT_FALSE(s->f_abrirpuerto());
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_EQ(a.mensajes[0].titulo, "Aviso del Sistema");
    EXPECT_EQ(a.mensajes[0].texto, "Error en el estatus de apertura (ERERER)");
    EXPECT_EQ(a.mensajes[0].icono, Icono::alto);
}

TEST_F(SesionPnp, EnLineaSegunEstatusW) {
    EXPECT_FALSE(s->f_estatusimpresora());  // port not open yet
    ASSERT_TRUE(s->f_abrirpuerto());
    EXPECT_TRUE(s->f_estatusimpresora());
    pnp.pon("sin_respuesta", "1");
    EXPECT_FALSE(s->f_estatusimpresora());
    EXPECT_EQ(pnp.llamadas().back(), "PFestatus(W)=TO");
}

TEST_F(SesionPnp, IdentidadAlArchivoYAlArreglo) {
    V zfiscal(20);
    ASSERT_TRUE(s->f_maquinafiscal(zfiscal));
    std::string texto = archivo("est_001.txt");
    EXPECT_EQ(texto, "0080,0600,EOA7001234,J-31234567-8,PF-220");
    EXPECT_EQ(zfiscal.size(), 5u);
    EXPECT_EQ(elemento(zfiscal, s->posiciones().registro), "EOA7001234");
    EXPECT_EQ(pnp.llamadas().back(), "PFultimo()=" + texto);
}

// The company check removes dashes on both sides.
TEST_F(SesionPnp, ChequeoDelRifConGuionesDeCualquierLado) {
    struct Caso {
        const char *en_impresora, *c_num_rif;
        bool pasa;
    };
    for (const Caso& c :
         {Caso{"J-31234567-8", "312345678", true}, Caso{"J312345678", "31234567-8", true},
          Caso{"J-31234567-8", "31234567-8", true}, Caso{"J-31234567-9", "312345678", false},
          Caso{"J-31234567-8", "", false}}) {
        pnp.pon("rif", c.en_impresora);
        ASSERT_TRUE(s->f_maquinafiscal());
        auto texto = lee_estatus(e, "EST_001.TXT");
        ASSERT_TRUE(texto);
        EXPECT_EQ(contiene_rif(*texto, c.c_num_rif), c.pasa)
            << c.en_impresora << " " << c.c_num_rif;
    }
}

TEST_F(SesionPnp, IdentidadFallidaNoDejaArchivoNiTocaElArreglo) {
    ASSERT_TRUE(s->f_maquinafiscal());
    // An old file under another spelling goes too.
    std::ofstream(fs::path(e.zubica) / "EST_001.TXT") << "viejo";
    pnp.pon("sin_respuesta", "1");
    V zfiscal(20, "x");
    EXPECT_FALSE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(zfiscal, V(20, "x"));
    EXPECT_FALSE(lee_estatus(e, "est_001.txt"));
    ASSERT_FALSE(a.mensajes.empty());
    EXPECT_EQ(a.mensajes.back().texto, "Error obteniendo serial Fiscal");
}

TEST_F(SesionPnp, ContadoresDespuesDeUnaFacturaYUnaZeta) {
    ASSERT_TRUE(s->f_abrirpuerto());
    std::string buffer;
    for (auto [op, args] :
         std::vector<std::pair<std::string, V>>{{"PFabrefiscal", {"CLIENTE", "V-1"}},
                                                {"PFrenglon", {"ARROZ", "2.000", "12.50", "1"}},
                                                {"PFtotal", {}},
                                                {"PFrepz", {}},
                                                {"PFabrefiscal", {"OTRO", "V-2"}},
                                                {"PFrenglon", {"PAN", "1.000", "3.00", "0"}},
                                                {"PFtotal", {}}})
        EXPECT_TRUE(s->llama(op, args, buffer)) << op;
    V zdatosf(20);
    ASSERT_TRUE(s->f_datosfiscales(zdatosf));
    EXPECT_GE(zdatosf.size(), 12u);
    EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_zeta), "0001");
    EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_factura), "00000002");
    EXPECT_EQ(archivo("est_002.txt").substr(0, 10), "0080,0600,");
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionPnp, ContadoresFallidosSonSilenciosos) {
    ASSERT_TRUE(s->f_datosfiscales());
    pnp.pon("sin_respuesta", "1");
    V zdatosf(20, "x");
    EXPECT_FALSE(s->f_datosfiscales(zdatosf));
    EXPECT_EQ(zdatosf, V(20, "x"));
    EXPECT_FALSE(lee_estatus(e, "est_002.txt"));
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionPnp, LlamadasPasanSusTextosYCierreCierra) {
    ASSERT_TRUE(s->f_abrirpuerto());
    std::string buffer;
    EXPECT_TRUE(s->llama("PFcomando", {";|0001|0001|C"}, buffer));
    EXPECT_FALSE(s->llama("PFnoexiste", {}, buffer));
    // Missing arguments go as empty texts, extra ones are dropped.
    EXPECT_TRUE(s->llama("PFabrefiscal", {"SOLO"}, buffer));
    EXPECT_TRUE(s->llama("PFTfiscal", {"UNO", "DOS"}, buffer));
    s->f_cerrarpuerto();
    auto d = pnp.llamadas();
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d[d.size() - 4], "PFcomando(;|0001|0001|C)=ER");  // no Z stored yet
    EXPECT_EQ(d[d.size() - 3], "PFabrefiscal(SOLO,)=OK");
    EXPECT_EQ(d[d.size() - 2], "PFTfiscal(UNO)=OK");
    EXPECT_EQ(d.back(), "PFcierrapuerto()=OK");
}

// The status file left by a read: whatever stood there before under any
// spelling, the exact name holds the text; a plain file is rewritten, not
// replaced, and not touched when it already says so; a link never gets the
// text written through it.
TEST(PonEstatus, DejaElTextoSinReemplazarElArchivo) {
    const fs::path d = fs::temp_directory_path() / ("tarvesk-pon-" + std::to_string(getpid()));
    auto lee = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string texto = "0080,0600,EOA7001234,J-31234567-8";
    struct Caso {
        const char* nombre;
        std::vector<std::pair<const char*, const char*>> antes;  // name, text ("@x": a link to x)
        bool en_sitio;                                           // rewritten in place
    };
    for (const Caso& c : {
             Caso{"nada", {}, false},
             Caso{"igual", {{"est_001.txt", "0080,0600,EOA7001234,J-31234567-8"}}, true},
             Caso{"mas largo",
                  {{"est_001.txt", "0080,0600,EOA7001234,J-31234567-8,PF-220,X"}},
                  true},
             Caso{"mas corto", {{"est_001.txt", "0080"}}, true},
             Caso{"otra grafia", {{"EST_001.TXT", "viejo"}}, false},
             Caso{"las dos", {{"est_001.txt", "viejo"}, {"Est_001.Txt", "otro"}}, true},
             Caso{"enlace", {{"otro.txt", "ajeno"}, {"est_001.txt", "@otro.txt"}}, false},
         }) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(d);
        fs::create_directories(d);
        for (auto [n, t] : c.antes) {
            if (t[0] == '@')
                fs::create_symlink(t + 1, d / n);
            else
                std::ofstream(d / n, std::ios::binary) << t;
        }
        // Held open across the call: a file rewritten in place shows the
        // new text through it, a replaced one does not.
        const int fd = ::open((d / "est_001.txt").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ASSERT_TRUE(pon_estatus(d / "est_001.txt", texto));
        EXPECT_EQ(lee(d / "est_001.txt"), texto);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "est_001.txt")));
        if (fd >= 0) {
            std::string visto(100, '\0');
            visto.resize(std::max<ssize_t>(0, ::pread(fd, visto.data(), visto.size(), 0)));
            ::close(fd);
            EXPECT_EQ(visto == texto, c.en_sitio);
        } else {
            EXPECT_FALSE(c.en_sitio);
        }
        std::vector<std::string> quedan;
        for (const auto& en : fs::directory_iterator(d)) quedan.push_back(en.path().filename());
        std::sort(quedan.begin(), quedan.end());
        if (std::string(c.nombre) == "enlace") {
            EXPECT_EQ(quedan, (V{"est_001.txt", "otro.txt"}));
            EXPECT_EQ(lee(d / "otro.txt"), "ajeno");
        } else {
            EXPECT_EQ(quedan, V{"est_001.txt"});
        }
    }
    // A file that already says it is not written again: its time stays.
    fs::remove_all(d);
    fs::create_directories(d);
    std::ofstream(d / "est_002.txt", std::ios::binary) << texto;
    const auto hace_rato = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(d / "est_002.txt", hace_rato);
    ASSERT_TRUE(pon_estatus(d / "est_002.txt", texto));
    EXPECT_EQ(fs::last_write_time(d / "est_002.txt"), hace_rato);
    ASSERT_TRUE(pon_estatus(d / "est_002.txt", "otro"));
    EXPECT_NE(fs::last_write_time(d / "est_002.txt"), hace_rato);
    // Nothing to write: no file is left.
    EXPECT_FALSE(pon_estatus(d / "est_002.txt", ""));
    EXPECT_FALSE(fs::exists(d / "est_002.txt"));
    fs::remove_all(d);
}

// A read that fails after an earlier one succeeded leaves no file: the
// earlier answer never stands for the failed one.
TEST_F(SesionPnp, ContadoresFallidosBorranLosAnteriores) {
    ASSERT_TRUE(s->f_datosfiscales());
    ASSERT_TRUE(fs::exists(fs::path(e.zubica) / "est_002.txt"));
    pnp.pon("falla_apertura", "2");
    s->f_cerrarpuerto();
    EXPECT_FALSE(s->f_datosfiscales());
    EXPECT_FALSE(lee_estatus(e, "est_002.txt"));
}

}  // namespace
}  // namespace tarvesk
