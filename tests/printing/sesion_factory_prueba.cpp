// The Factory session routines against the stand-ins tf-ifuu.so and
// tf-ifss.so, and the rebuilding of the S5 and S1 answers.
#include "printing/sesion_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../fakes/impresora_falsa.h"
#include "comun/avisos_grabados.h"
#include "printing/familia.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using prueba::ImpresoraFalsa;
using V = std::vector<std::string>;

class SesionTf : public ::testing::Test {
  protected:
    void SetUp() override {
        e.c_modelo = "2";
        e.c_tipo = "1";
        e.c_puerto = "COM3";
        e.zubica = (tf.carpeta() / "trabajo").string() + "/";
        fs::create_directories(e.zubica);
        tf.pon("registro", "Z1F7001234");
        tf.pon("rif", "J-31234567-8");
        tf.pon("zeta", "37");
        tf.pon("factura", "1234");
    }
    void TearDown() override {
        if (s) s->f_cerrarpuerto();
    }
    SesionImpresora& sesion(const char* tipo = "1") {
        e.c_tipo = tipo;
        s = vincula(e, a, TARVESK_BANCO);
        return *s;
    }

    ImpresoraFalsa tf{ImpresoraFalsa::factory};
    Estado e;
    AvisosGrabados a;
    std::unique_ptr<SesionImpresora> s;
};

TEST_F(SesionTf, AbreElPuertoPorSuNombreYReabreSiLoRechaza) {
    EXPECT_TRUE(sesion().f_abrirpuerto());
    EXPECT_TRUE(s->f_abrirpuerto());  // refused while open: closed and opened again
    EXPECT_EQ(tf.llamadas(), (V{"OpenFpctrl(COM3)=1", "OpenFpctrl(COM3)=0", "CloseFpctrl()=1",
                                "OpenFpctrl(COM3)=1"}));
    EXPECT_TRUE(a.mensajes.empty());
    EXPECT_EQ(tf.diario_completo()[0].lib, "tf-ifuu");
}

TEST_F(SesionTf, AperturaFallida) {
    tf.pon("falla_apertura", "2");
    EXPECT_FALSE(sesion("2").f_abrirpuerto());
    ASSERT_EQ(a.mensajes.size(), 1u);
    EXPECT_EQ(a.mensajes[0].texto, "Error en el estatus de apertura");
    EXPECT_EQ(a.mensajes[0].titulo, "Aviso del Sistema");
    EXPECT_EQ(tf.diario_completo()[0].lib, "tf-ifss");
}

TEST_F(SesionTf, IdentidadTalComoLaEscribeLaBiblioteca) {
    V zfiscal(20);
    ASSERT_TRUE(sesion().f_maquinafiscal(zfiscal));
    auto texto = lee_estatus(e, "est_001.txt");
    ASSERT_TRUE(texto);
    EXPECT_EQ(*texto, "S5J312345678 Z1F7001234031202200037000001");  // as received
    EXPECT_EQ(zfiscal, (V{"J312345678 ", "Z1F7001234", "0312", "0220", "0037", "0001"}));
    EXPECT_EQ(elemento(zfiscal, s->posiciones().registro), "Z1F7001234");
    EXPECT_TRUE(contiene_rif(*texto, "31234567-8"));
    auto d = tf.diario_completo();
    EXPECT_EQ(d.back().op, "UploadStatusCmd");
    EXPECT_EQ(d.back().args[0], "S5");
    EXPECT_EQ(fs::path(d.back().args[1]).filename(), "est_001.txt");
}

TEST_F(SesionTf, IdentidadFallida) {
    ASSERT_TRUE(sesion().f_maquinafiscal());
    tf.pon("falla_estado", "1");
    V zfiscal(20, "x");
    EXPECT_FALSE(s->f_maquinafiscal(zfiscal));
    EXPECT_EQ(zfiscal, V(20, "x"));
    EXPECT_FALSE(lee_estatus(e, "est_001.txt"));
    EXPECT_EQ(a.mensajes.back().texto, "Error obteniendo serial Fiscal");
}

// tf-ifuu answers S1 in 114 characters, tf-ifss in 110.
TEST_F(SesionTf, ContadoresEnLosDosLargos) {
    for (auto [tipo, campos] : {std::pair{"1", 16u}, std::pair{"2", 13u}}) {
        V zdatosf(20);
        ASSERT_TRUE(sesion(tipo).f_datosfiscales(zdatosf)) << tipo;
        EXPECT_EQ(zdatosf.size(), campos) << tipo;
        EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_zeta), "0037") << tipo;
        EXPECT_EQ(elemento(zdatosf, s->posiciones().ultima_factura), "00001234") << tipo;
        s->f_cerrarpuerto();
    }
    EXPECT_TRUE(a.mensajes.empty());
}

TEST_F(SesionTf, EnLineaYContadoresSilenciososAlFallar) {
    EXPECT_FALSE(sesion().f_estatusimpresora());
    ASSERT_TRUE(s->f_abrirpuerto());
    EXPECT_TRUE(s->f_estatusimpresora());
    tf.pon("sin_respuesta", "1");
    EXPECT_FALSE(s->f_estatusimpresora());
    EXPECT_FALSE(s->f_datosfiscales());
    EXPECT_FALSE(lee_estatus(e, "est_002.txt"));
    EXPECT_TRUE(a.mensajes.empty());
}

// Commands with the shared status and error; a report read into the run's buffer.
TEST_F(SesionTf, ComandosYReporteAlBuffer) {
    ASSERT_TRUE(sesion().f_abrirpuerto());
    auto& f = static_cast<SesionFactory&>(*s);
    std::string buffer;
    EXPECT_TRUE(s->llama("SendCmd", {"!000000125000002000ARROZ"}, buffer));
    EXPECT_EQ(f.status(), 5);  // in a document
    EXPECT_TRUE(s->llama("SendCmd", {"101"}, buffer));
    EXPECT_TRUE(s->llama("SendCmd", {"I0Z"}, buffer));
    EXPECT_TRUE(s->llama("SendCmd", {"???"}, buffer));  // sent; the printer's refusal is not judged
    EXPECT_EQ(f.error_impresora(), 1);
    buffer.assign(10000, ' ');
    EXPECT_TRUE(s->llama("UploadReportDin", {"U3A000038000038"}, buffer));
    EXPECT_EQ(buffer.size(), 10000u);
    std::string z = buffer.substr(0, buffer.find_last_not_of(' ') + 1);
    EXPECT_EQ(z.size(), 290u);
    EXPECT_EQ(z.substr(0, 4), "0038");
    EXPECT_EQ(z.substr(14, 8), "00001235");
    EXPECT_EQ(tf.diario_completo().back().buffer, 10000);
    EXPECT_FALSE(s->llama("NoExiste", {}, buffer));
    EXPECT_EQ(s->ultimo(), "");
}

// Answers of every length, built field by field: the layout follows the length.
TEST(RehaceS1, LargoEligeLaDistribucion) {
    auto s1 = [](size_t largo) {
        std::string t = "S1";
        for (size_t i = 3; i <= largo; ++i) t += static_cast<char>('A' + (i % 26));
        return t;
    };
    auto campos = [](std::string_view t) { return parte(rehace_s1(t), '\n'); };
    auto pos = [&](std::string_view t, size_t a, size_t b) {
        return std::string(t.substr(a - 1, b - a + 1));
    };

    std::string corto = s1(110);
    V c = campos(corto);
    ASSERT_EQ(c.size(), 13u);
    EXPECT_EQ(c[11], pos(corto, 48, 51));  // last Z
    EXPECT_EQ(c[2], pos(corto, 22, 29));   // last invoice
    EXPECT_EQ(c[1], pos(corto, 5, 19) + "," + pos(corto, 20, 21));
    EXPECT_EQ(c[7], pos(corto, 56, 66));
    EXPECT_EQ(c[10], pos(corto, 89, 96));
    EXPECT_EQ(c[12], pos(corto, 97, 101));
    EXPECT_EQ(campos(corto + "\r\n"), c);  // a line break after the answer is not counted

    std::string largo = s1(114);
    largo.replace(104, 4, "0930");
    largo.replace(108, 6, "310124");
    V l = campos(largo);
    ASSERT_EQ(l.size(), 16u);
    EXPECT_EQ(l[11], pos(largo, 78, 81));
    EXPECT_EQ(l[12], pos(largo, 82, 92));
    EXPECT_EQ(l[13], pos(largo, 93, 102));
    EXPECT_EQ(l[14], "09:30");
    EXPECT_EQ(l[15], "31/01/2024");

    EXPECT_EQ(campos(s1(111)).size(), 16u);
    EXPECT_EQ(campos(s1(60)).size(), 13u);  // short answers give empty fields, never a crash
}

TEST(RehaceS5, SeisCamposSinCodigoNiPosiciones36y37) {
    EXPECT_EQ(rehace_s5("S5J312345678 Z1F7001234031202200037XX0001"),
              "J312345678 \nZ1F7001234\n0312\n0220\n0037\n0001");
    EXPECT_EQ(rehace_s5("S5J3"), "J3\n\n\n\n\n");
}

}  // namespace
}  // namespace tarvesk
