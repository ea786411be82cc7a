// The simulated printer on its own: framing, the printer's state and fiscal
// memory, its journal and paper roll, and the timing of its faults.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "puerto_pty.h"
#include "simulador.h"

namespace {

using namespace dornix;

std::string trama(uint8_t seq, const std::string& carga) {
    std::string t = std::string(1, STX) + char(seq) + carga + ETX;
    return t + suma_trama(t);
}

Peticion peticion(const std::string& carga, uint8_t seq = 0x20) {
    LectorTramas l;
    std::optional<Peticion> p;
    for (char c : trama(seq, carga)) p = l.agrega(c);
    return *p;
}

class Sim : public ::testing::Test {
  protected:
    Sim() {
        char plantilla[] = "/tmp/dn-sim-XXXXXX";
        carpeta = mkdtemp(plantilla);
    }
    ~Sim() override { std::filesystem::remove_all(carpeta); }
    Ajustes ajustes() const {
        Ajustes a;
        a.carpeta = carpeta;
        a.reloj = [] { return std::time_t(1766400000); };  // 2025-12-22
        return a;
    }
    // The answer as PFultimo shows it: from offset 4 to the ETX, FS as ",".
    static std::string texto(const std::string& r) {
        std::string s;
        for (size_t i = 4; i < r.size() && r[i] != ETX; ++i) s += r[i] == FS ? ',' : r[i];
        return s;
    }
    std::string orden(Impresora& imp, const std::string& carga) {
        return texto(imp.atiende(peticion(carga)));
    }
    std::string lee(const char* nombre) const {
        std::ifstream in(carpeta / nombre);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path carpeta;
};

TEST_F(Sim, LectorDeTramasSaltaRellenoYRuido) {
    LectorTramas l;
    std::vector<Peticion> vistas;
    const std::string flujo = std::string(3, '\0') + "ruido" + trama(0x20, "H") +
                              std::string(490, '\0') + trama(0x21, "J\x1CN") + "x";
    for (char c : flujo)
        if (auto p = l.agrega(c)) vistas.push_back(*p);
    ASSERT_EQ(vistas.size(), 2u);
    EXPECT_EQ(vistas[0].carga, "H");
    EXPECT_EQ(vistas[0].secuencia, 0x20);
    EXPECT_TRUE(vistas[0].suma_ok);
    EXPECT_EQ(vistas[1].carga, "J\x1CN");
    EXPECT_EQ(separa(vistas[1].carga).campos, std::vector<std::string>{"N"});
    std::string mala = trama(0x22, "H");
    mala.back() = mala.back() == '0' ? '1' : '0';
    std::optional<Peticion> p;
    for (char c : mala) p = l.agrega(c);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->suma_ok);
}

TEST_F(Sim, RespuestaEnLaDisposicionDeLaTrama) {
    Impresora imp(ajustes());
    const std::string r = imp.atiende(peticion("\x80", 0x33));
    EXPECT_EQ(r[0], STX);
    EXPECT_EQ(r[1], 0x33);
    EXPECT_EQ(r.substr(4, 4), "0600");
    EXPECT_EQ(r.substr(9, 4), "0000");
    EXPECT_EQ(r.substr(14, 10), "DNX0000123");
    EXPECT_EQ(r[r.size() - 5], ETX);
    EXPECT_EQ(r.substr(r.size() - 4), suma_trama(r));
    const std::string e = imp.atiende(peticion("I\x1Cx"));
    EXPECT_EQ(e.substr(9, 4), "0008");
    EXPECT_EQ(e.substr(14, 5), "ERROR");
    EXPECT_EQ(e.substr(20, 2), "05");
    EXPECT_EQ(texto(imp.atiende(peticion("\x7E"))), "0600,0002,ERROR,02") << "unknown code";
    EXPECT_EQ(imp.atiende(peticion("\x80")).find(ETX), r.size() - 5);
}

TEST_F(Sim, ZAvanzaYQuedaEnLaMemoriaFiscalTrasReiniciar) {
    {
        Impresora imp(ajustes());
        imp.jornada().ultima_factura = 17;
        imp.jornada().facturas = 3;
        EXPECT_EQ(orden(imp, "9\x1CZ\x1CS"), "0600,0000,0001,251222");
        EXPECT_EQ(orden(imp, "9\x1CZ\x1CS"), "0600,0000,0002,251222");
        EXPECT_EQ(imp.memoria()[0].facturas, 3);
        EXPECT_EQ(imp.memoria()[1].facturas, 0) << "a Z starts a new day";
        EXPECT_EQ(orden(imp, "9\x1CX\x1CN"), "0600,0000,0003,0,0") << "X does not close";
        EXPECT_EQ(imp.ultima_z(), 2);
    }
    Impresora otra(ajustes());
    EXPECT_EQ(otra.ultima_z(), 2);
    ASSERT_EQ(otra.memoria().size(), 2u);
    EXPECT_EQ(otra.memoria()[0].ultima_factura, 17);
    std::vector<std::string> f;
    std::istringstream in(orden(otra, "8\x1CN"));
    for (std::string x; std::getline(in, x, ',');) f.push_back(x);
    ASSERT_GE(f.size(), 11u);         // status words, then the data fields
    EXPECT_EQ(f[2 + 4], "00000017");  // fifth data field: last invoice
    EXPECT_EQ(f[2 + 6], "0002");      // seventh: last Z
    EXPECT_EQ(orden(otra, "8\x1CI"), "0600,0004,ERROR,04");
}

// The day's numbers and totals stay through a restart on the same folder;
// a document left open does not, and took no number.
TEST_F(Sim, ContadoresSiguenTrasReiniciar) {
    const std::string abre =
        "@\x1C"
        "CLIENTE\x1CV-1\x1C\x1C\x1C\x1C\x1CN\x1C\x1C";
    const std::string item =
        "B\x1CPAN\x1C"
        "1000\x1C"
        "100\x1C"
        "1\x1CM";
    {
        Impresora imp(ajustes());
        EXPECT_EQ(orden(imp, abre), "0602,0000");
        EXPECT_EQ(orden(imp, item), "0602,0000");
        EXPECT_EQ(orden(imp,
                        "E\x1C"
                        "E"),
                  "0600,0000,00000001,116");
        EXPECT_EQ(orden(imp, "H"), "0601,0000");
        EXPECT_EQ(orden(imp, "J\x1CN"), "0600,0000");
        EXPECT_EQ(orden(imp, abre), "0602,0000");  // then switched off inside it
        EXPECT_EQ(orden(imp, item), "0602,0000");
    }
    Impresora otra(ajustes());
    EXPECT_EQ(otra.jornada().documento, Jornada::Documento::ninguno);
    EXPECT_EQ(otra.jornada().ultimo_no_fiscal, 1);
    EXPECT_EQ(otra.jornada().acumulados,
              (std::map<std::string, long>{{"FAC BI G", 100}, {"FAC IVA G", 16}}));
    EXPECT_EQ(orden(otra, abre), "0602,0000");
    EXPECT_EQ(orden(otra, item), "0602,0000");
    EXPECT_EQ(orden(otra,
                    "E\x1C"
                    "E"),
              "0600,0000,00000002,116");
    orden(otra, "9\x1CZ\x1CS");
    ASSERT_EQ(otra.memoria().size(), 1u);
    EXPECT_EQ(otra.memoria()[0].facturas, 2);
    EXPECT_EQ(otra.memoria()[0].acumulados.at("FAC BI G"), 200);
    EXPECT_FALSE(std::filesystem::exists(carpeta / "contadores.txt.nuevo"));
}

TEST_F(Sim, ReimpresionesPorNumeroYPorFecha) {
    Impresora imp(ajustes());
    for (int i = 0; i < 3; ++i) orden(imp, "9\x1CZ\x1CS");
    const size_t antes = lee("rollo.txt").size();
    EXPECT_EQ(orden(imp,
                    ";\x1C"
                    "0002\x1C"
                    "0003\x1C"
                    "C"),
              "0600,0000,2");
    const std::string rollo = lee("rollo.txt").substr(antes);
    EXPECT_NE(rollo.find("MEMORIA FISCAL POR NUMERO"), std::string::npos);
    EXPECT_NE(rollo.find("Z No 0002"), std::string::npos);
    EXPECT_NE(rollo.find("Z No 0003"), std::string::npos);
    EXPECT_EQ(rollo.find("Z No 0001"), std::string::npos);
    EXPECT_EQ(orden(imp,
                    ":\x1C"
                    "251201\x1C"
                    "251231\x1C"
                    "R"),
              "0600,0000,3");
    EXPECT_EQ(orden(imp,
                    "=\x1C"
                    "1\x1C"
                    "1\x1C"
                    "T"),
              "0600,0000,1");
    EXPECT_EQ(orden(imp,
                    "<\x1C"
                    "251222\x1C"
                    "251222\x1C"
                    "F"),
              "0600,0000,3");
    EXPECT_EQ(orden(imp,
                    ";\x1C"
                    "0009\x1C"
                    "0010\x1C"
                    "C"),
              "0600,0004,ERROR,06");
    EXPECT_EQ(orden(imp,
                    ";\x1C"
                    "0003\x1C"
                    "0001\x1C"
                    "C"),
              "0600,0004,ERROR,04");
    EXPECT_EQ(orden(imp,
                    ":\x1C"
                    "2512\x1C"
                    "251231\x1C"
                    "R"),
              "0600,0004,ERROR,04");
    EXPECT_EQ(orden(imp,
                    ";\x1C"
                    "0001\x1C"
                    "0001\x1C"
                    "T"),
              "0600,0004,ERROR,04");
}

TEST_F(Sim, RelojYDocumentoNoFiscal) {
    Impresora imp(ajustes());
    EXPECT_EQ(orden(imp,
                    "X\x1C"
                    "261103\x1C"
                    "0915"),
              "0600,0000");
    EXPECT_EQ(orden(imp, "Y").substr(0, 21), "0600,0000,261103,0915");
    orden(imp, "9\x1CZ\x1CS");
    EXPECT_EQ(orden(imp,
                    "X\x1C"
                    "261102\x1C"
                    "0915"),
              "0600,0008,ERROR,05")
        << "before the last Z";
    EXPECT_EQ(orden(imp,
                    "X\x1C"
                    "261332\x1C"
                    "0915"),
              "0600,0004,ERROR,04");
    EXPECT_EQ(orden(imp, "H"), "0601,0000");
    EXPECT_EQ(orden(imp,
                    "X\x1C"
                    "261104\x1C"
                    "0915"),
              "0601,0008,ERROR,05")
        << "document open";
    EXPECT_EQ(orden(imp,
                    "I\x1C"
                    "\xF1"
                    "and_"),
              "0601,0000");
    EXPECT_EQ(orden(imp, "J\x1CN"), "0600,0000");
    EXPECT_EQ(orden(imp, "J\x1CN"), "0600,0008,ERROR,05");
    EXPECT_EQ(orden(imp, "K"), "0600,0000");
    EXPECT_EQ(imp.jornada().no_fiscales, 1);
    const std::string rollo = lee("rollo.txt");
    EXPECT_NE(rollo.find("DOCUMENTO NO FISCAL No 00000001\n\xC3\xB1"
                         "and_\nNO FISCAL\n"),
              std::string::npos)
        << rollo;
}

TEST_F(Sim, DiarioEsJSONPorLineas) {
    Simulador sim(ajustes());
    sim.responde(peticion("\x80"), 500);
    sim.falla_siguiente(*lee_falla("ocupada:1500"));
    sim.responde(peticion("H"), 500);
    std::string mala = trama(0x24, "J\x1CN");
    mala.back() = 'Z';
    LectorTramas l;
    std::optional<Peticion> p;
    for (char c : mala) p = l.agrega(c);
    EXPECT_TRUE(sim.responde(*p, 500).empty()) << "a corrupt frame gets no answer";
    // An independent reader: every line must be a JSON object.
    const std::string orden =
        "/usr/bin/python3 -c \"import json,sys\n"
        "for l in open(sys.argv[1]):\n"
        " d=json.loads(l); print(d['codigo'], d['suma_ok'], d['respuesta'], "
        "d['falla'])\" " +
        (carpeta / "diario.jsonl").string();
    std::string salida;
    FILE* f = popen(orden.c_str(), "r");
    char b[512];
    while (fgets(b, sizeof b, f)) salida += b;
    EXPECT_EQ(pclose(f), 0);
    EXPECT_EQ(salida,
              "80 True 0600,0000,DNX0000123,J-31234567-8 None\n"
              "48 True 0601,0000 ocupada:1500\n"
              "4A False None suma incorrecta\n");
}

TEST_F(Sim, TiemposDeLasFallas) {
    Simulador sim(ajustes());
    const std::string limpia = sim.responde(peticion("\x80"), 500)[0].bytes;
    auto une = [](const std::vector<Trozo>& t) {
        std::string s;
        for (const auto& x : t) s += x.bytes;
        return s;
    };
    auto con = [&](const char* falla) {
        sim.falla_siguiente(*lee_falla(falla));
        return sim.responde(peticion("\x80"), 500);
    };
    const auto ocupada = con("ocupada:1200");
    ASSERT_EQ(ocupada.size(), 4u);
    EXPECT_EQ(ocupada[2].en_us, 1'000'000);
    EXPECT_EQ(ocupada[2].bytes, std::string(1, DC2));
    EXPECT_EQ(ocupada[3].en_us, 1'200'000);
    const auto partida = con("partida:3:250");
    ASSERT_EQ(partida.size(), 3u);
    EXPECT_EQ(partida[2].en_us, 500'000);
    EXPECT_EQ(une(partida), limpia);
    EXPECT_EQ(une(con("basura")), "#?" + limpia);
    EXPECT_EQ(une(con("primero_ff")), "\xFF" + limpia);
    EXPECT_EQ(une(con("sin_etx")), limpia.substr(0, limpia.size() - 5));
    const auto tarde = con("suma_tarde:400");
    ASSERT_EQ(tarde.size(), 2u);
    EXPECT_EQ(tarde[1].bytes, limpia.substr(limpia.size() - 4));
    EXPECT_EQ(tarde[1].en_us, 400'000);
    EXPECT_TRUE(con("sin_respuesta").empty());
    EXPECT_EQ(texto(une(con("error:07:8000"))), "0600,8000,ERROR,07");
    EXPECT_FALSE(lee_falla("desconocida"));
}

TEST_F(Sim, RitmoDe9600Baudios) {
    Simulador sim(ajustes(), 9600);
    const auto t = sim.responde(peticion("\x80"), 500);
    auto fin_byte = [](int64_t k) { return k * 10'000'000 / 9600; };  // 10 bits a byte
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.front().en_us, fin_byte(501)) << "after the 500-byte request, one byte's time";
    EXPECT_EQ(t.back().en_us, fin_byte(500 + int64_t(t.size())));
    sim.falla_siguiente(*lee_falla("suma_tarde:100"));
    const auto tarde = sim.responde(peticion("\x80"), 500);
    ASSERT_EQ(tarde.size(), t.size());
    EXPECT_GE(tarde.back().en_us - tarde[tarde.size() - 5].en_us, 100'000) << "the pause stays";
    for (const auto& x : t) EXPECT_EQ(x.bytes.size(), 1u);
}

// Answers nobody reads yet fill the terminal's queue: the simulator keeps
// them, in order, instead of blocking, and hands them over once read.
TEST_F(Sim, RespuestasQueNadieLeeEsperanSinBloquear) {
    Simulador sim(ajustes());
    SimPty pty(sim);
    const int puerto = open(pty.ruta().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(puerto, 0);
    const int n = 800;  // about 30 KB of answers, more than a pty holds
    for (int i = 0; i < n; ++i) {
        const std::string t = trama(uint8_t(0x20 + i % 95), "\x80");
        ASSERT_EQ(write(puerto, t.data(), t.size()), ssize_t(t.size()));
        pty.bombea(ahora_us());  // must return although nobody reads
    }
    std::string llegado;
    for (int vuelta = 0; vuelta < 2000 && std::count(llegado.begin(), llegado.end(), ETX) < n;
         ++vuelta) {
        pty.bombea(ahora_us() + 1'000'000);
        char b[4096];
        const ssize_t k = read(puerto, b, sizeof b);
        if (k > 0) llegado.append(b, size_t(k));
        usleep(200);
    }
    close(puerto);
    EXPECT_EQ(std::count(llegado.begin(), llegado.end(), ETX), n);
    EXPECT_EQ(llegado.substr(0, 2), "\x02\x20");
}

}  // namespace
