// The stand-in printers answer like printers of their families: counters
// that move with the documents, Z memory answers that the shipped layouts
// read, state shared between processes, and a journal of every call.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <string>

#include "data/dbf.h"
#include "impresora_falsa.h"
#include "zreports/trama.h"
#include "zreports/tramas_iniciales.h"

namespace tarvesk {
namespace {

using prueba::ImpresoraFalsa;

class Biblio {
  public:
    explicit Biblio(const char* nombre)
        : h_(dlopen((std::string(TARVESK_BANCO) + "/" + nombre).c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Biblio() {
        if (h_) dlclose(h_);
    }
    template <class F>
    F* f(const char* nombre) const {
        return reinterpret_cast<F*>(dlsym(h_, nombre));
    }
    bool cargada() const { return h_ != nullptr; }

  private:
    void* h_;
};

using Texto0 = const char*();
using Texto1 = const char*(const char*);
using Texto2 = const char*(const char*, const char*);
using Texto4 = const char*(const char*, const char*, const char*, const char*);
using Cmd = int(std::int32_t*, std::int32_t*, const char*);
using Din = int(std::int32_t*, std::int32_t*, const char*, char*);
using Arch = int(std::int32_t*, std::int32_t*, const char*, const char*);

std::vector<RegistroTrama> trama(const std::string& nombre) {
    auto carpeta =
        std::filesystem::temp_directory_path() / ("tarvesk-tramas-" + std::to_string(getpid()));
    std::string error;
    EXPECT_TRUE(crea_tramas(carpeta, error)) << error;
    auto t = dbf::Tabla::abre(carpeta / nombre, dbf::Apertura::compartida, error);
    EXPECT_TRUE(t) << error;
    auto r = t ? lee_trama(*t) : std::vector<RegistroTrama>{};
    t.reset();
    std::filesystem::remove_all(carpeta);
    return r;
}

// An ordinary invoice of 2 x 12.50 at rate A and a credit note of 1 x 10.00
// exempt, then a Z: what the Z memory then says, read through the layout.
TEST(Falsos, PnpZetaLeidaPorSuTrama) {
    ImpresoraFalsa pnp(ImpresoraFalsa::pnp);
    pnp.pon("fecha", "240131");
    pnp.pon("factura", "99");
    Biblio b("PNPDLL.so");
    ASSERT_TRUE(b.cargada()) << dlerror();
    auto abre = b.f<Texto1>("PFabrepuerto");
    auto abrefiscal = b.f<Texto2>("PFabrefiscal");
    auto renglon = b.f<Texto4>("PFrenglon");
    auto total = b.f<Texto0>("PFtotal");
    auto comando = b.f<Texto1>("PFcomando");
    auto ultimo = b.f<Texto0>("PFultimo");
    auto devolucion = b.f<const char*(const char*, const char*, const char*, const char*,
                                      const char*, const char*)>("PFDevolucion");

    EXPECT_STREQ(renglon("X", "1.000", "1.00", "1"), "ER");  // port closed
    EXPECT_STREQ(abre("3"), "OK");
    EXPECT_STREQ(abre("3"), "ER");  // already open
    EXPECT_STREQ(abrefiscal("JOS\xC9 PE\xD1"
                            "A",
                            "V-12345678-9"),
                 "OK");
    EXPECT_STREQ(renglon("ARROZ", "2.000", "12.50", "1"), "OK");
    EXPECT_STREQ(total(), "OK");
    EXPECT_STREQ(devolucion("ANA", "V1", "00000100", "EOA7001234", "150920", "1015"), "OK");
    EXPECT_STREQ(renglon("PAN", "1.000", "10.00", "0"), "OK");
    EXPECT_STREQ(comando("E|U|10.00"), "OK");  // closes it, paid in foreign currency
    EXPECT_STREQ(b.f<Texto0>("PFrepz")(), "OK");
    EXPECT_STREQ(comando(";|0001|0001|C"), "OK");
    std::string z = ultimo();

    auto t = trama("ztramapnp.dbf");
    ASSERT_EQ(t.size(), 22u);
    auto valor = [&](int k) { return extrae(z, t[static_cast<size_t>(k - 1)], true); };
    EXPECT_EQ(fecha_aammdd(valor(1)), (dbf::Fecha{2024, 1, 31}));
    EXPECT_EQ(valor(2), "00000100");
    EXPECT_DOUBLE_EQ(monto(valor(5)), 25.00);   // base A
    EXPECT_DOUBLE_EQ(monto(valor(6)), 4.00);    // IVA A, 16 %
    EXPECT_DOUBLE_EQ(monto(valor(4)), 10.00);   // credit-note exempt
    EXPECT_DOUBLE_EQ(monto(valor(21)), 10.00);  // IGTF base of credit notes
    EXPECT_DOUBLE_EQ(monto(valor(22)), 0.30);   // its 3 %
    EXPECT_EQ(pnp.valor("zeta"), "1");

    // The journal keeps the Windows-1252 bytes that were sent.
    auto d = pnp.diario_completo();
    ASSERT_GE(d.size(), 4u);
    EXPECT_EQ(d[3].op, "PFabrefiscal");
    EXPECT_EQ(d[3].args, (std::vector<std::string>{"JOS\xC9 PE\xD1"
                                                   "A",
                                                   "V-12345678-9"}));
    EXPECT_EQ(d[3].lib, "PNPDLL");
    EXPECT_EQ(d[3].pid, getpid());
}

TEST(Falsos, FactoryRespuestasDeEstadoEnSusDosLargos) {
    ImpresoraFalsa tf(ImpresoraFalsa::factory);
    tf.pon("rif", "J-31234567-8");
    tf.pon("registro", "Z1F7001234");
    tf.pon("zeta", "37");
    tf.pon("factura", "1234");
    for (const auto& [lib, largo] :
         {std::pair{"tf-ifuu.so", 114u}, std::pair{"tf-ifss.so", 110u}}) {
        Biblio b(lib);
        ASSERT_TRUE(b.cargada()) << dlerror();
        EXPECT_EQ(b.f<int(const char*)>("OpenFpctrl")("COM3"), 1);
        std::int32_t st = -1, er = -1;
        std::string buffer(300, ' ');
        EXPECT_EQ(b.f<Din>("UploadStatusDin")(&st, &er, "S1", buffer.data()), 1);
        std::string s1 = buffer.substr(0, buffer.find_last_not_of(' ') + 1);
        EXPECT_EQ(s1.size(), largo) << lib;
        EXPECT_EQ(s1.substr(21, 8), "00001234") << lib;                  // last invoice at 22-29
        EXPECT_EQ(s1.substr(largo == 114 ? 77 : 47, 4), "0037") << lib;  // last Z
        buffer.assign(300, ' ');
        EXPECT_EQ(b.f<Din>("UploadStatusDin")(&st, &er, "S5", buffer.data()), 1);
        EXPECT_EQ(buffer.substr(0, 41), "S5J312345678 Z1F7001234031202200037000001");
        EXPECT_EQ(b.f<int()>("CloseFpctrl")(), 1);
    }
}

TEST(Falsos, FactoryZetaLeidaPorSuTramaYBufferAcotado) {
    ImpresoraFalsa tf(ImpresoraFalsa::factory);
    tf.pon("fecha", "240131");
    tf.pon("lm", "10");
    tf.pon("lc", "8");
    Biblio b("tf-ifuu.so");
    auto send = b.f<Cmd>("SendCmd");
    auto din = b.f<Din>("UploadReportDin");
    std::int32_t st = 0, er = 0;
    EXPECT_EQ(send(&st, &er, "I0X"), 0);  // port closed
    EXPECT_EQ(er, 128);
    ASSERT_EQ(b.f<int(const char*)>("OpenFpctrl")("COM3"), 1);
    EXPECT_EQ(b.f<int(const char*)>("OpenFpctrl")("COM3"), 0);  // already open
    for (const char* c : {"iR*J312345678", "iS*CLIENTE", "!000000125000002000ARROZ",
                          "\"000000100000001000PAN", "3", "101", "I0Z"})
        EXPECT_EQ(send(&st, &er, c), 1) << c;
    EXPECT_EQ(send(&st, &er, "XYZ"), 0);
    EXPECT_EQ(er, 1);

    std::string buffer(10000, ' ');
    ASSERT_EQ(din(&st, &er, "U3A000001000001", buffer.data()), 1);
    std::string z = buffer.substr(0, buffer.find_last_not_of(' ') + 1);
    EXPECT_EQ(z.size(), 290u);
    auto t = trama("ztramatf.dbf");
    ASSERT_EQ(t.size(), 22u);
    auto valor = [&](int k) { return extrae(z, t[static_cast<size_t>(k - 1)], false); };
    EXPECT_EQ(fecha_aammdd(valor(1)), (dbf::Fecha{2024, 1, 31}));
    EXPECT_EQ(valor(2), "00000001");
    EXPECT_DOUBLE_EQ(monto(valor(5)), 25.00);
    EXPECT_DOUBLE_EQ(monto(valor(6)), 4.00);
    EXPECT_DOUBLE_EQ(monto(valor(9)), 10.00);  // base B
    EXPECT_DOUBLE_EQ(monto(valor(10)), 0.80);  // 8 %

    // A short buffer is filled no further than its blanks.
    std::string corto(20, ' ');
    corto += '\0';
    corto += "intacto";
    ASSERT_EQ(din(&st, &er, "U3A000001000001", corto.data()), 1);
    EXPECT_EQ(corto.substr(0, 20), z.substr(0, 20));
    EXPECT_EQ(corto.substr(21), "intacto");
    EXPECT_EQ(tf.diario_completo().back().buffer, 20);

    // UploadStatusCmd writes the answer into the named file.
    auto archivo = tf.carpeta() / "est_002.txt";
    EXPECT_EQ(b.f<Arch>("UploadStatusCmd")(&st, &er, "S1", archivo.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(archivo));
    b.f<int()>("CloseFpctrl")();
}

// Separate processes see one printer: a child prints an invoice, the parent
// reads the counter it left; each process holds its own port.
TEST(Falsos, DosProcesosVenUnaImpresora) {
    ImpresoraFalsa pnp(ImpresoraFalsa::pnp);
    Biblio b("PNPDLL.so");
    ASSERT_STREQ(b.f<Texto1>("PFabrepuerto")("1"), "OK");
    pid_t hijo = fork();
    if (hijo == 0) {
        bool bien = std::string(b.f<Texto1>("PFabrepuerto")("1")) == "OK" &&
                    std::string(b.f<Texto2>("PFabrefiscal")("A", "B")) == "OK" &&
                    std::string(b.f<Texto4>("PFrenglon")("X", "1.000", "1.00", "1")) == "OK" &&
                    std::string(b.f<Texto0>("PFtotal")()) == "OK";
        _exit(bien ? 0 : 1);
    }
    int estado = -1;
    waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0);
    ASSERT_STREQ(b.f<Texto1>("PFestatus")("N"), "OK");
    std::string contadores = b.f<Texto0>("PFultimo")();
    EXPECT_NE(contadores.find(",00000001,"), std::string::npos) << contadores;
    std::set<long long> pids;
    for (const auto& c : pnp.diario_completo()) pids.insert(c.pid);
    EXPECT_EQ(pids.size(), 2u);
    b.f<Texto0>("PFcierrapuerto")();
}

}  // namespace
}  // namespace tarvesk
