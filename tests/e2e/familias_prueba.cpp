// Whole documents from the watched folder to the printer through the real
// libraries: PNP and The Factory through their stand-ins, Dornix through
// DN64.so and the simulator on a pseudo-terminal and over loopback TCP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../fakes/diario.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "monitor/espera_factura.h"
#include "monitor/respuesta.h"
#include "monitor/verifica.h"
#include "printing/documento.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "printing/sesion_texto.h"
#include "puerto_pty.h"
#include "puerto_tcp.h"
#include "startup/inicio.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using Lineas = std::vector<std::string>;

enum class Via { pnp, factory, dornix_pty, dornix_tcp };

// The simulator's journal, one request a line: its command code and fields.
Lineas tramas(const fs::path& diario, std::size_t desde) {
    Lineas r;
    std::ifstream in(diario);
    std::size_t n = 0;
    for (std::string l; std::getline(in, l);) {
        if (l.empty() || n++ < desde) continue;
        auto c = l.find("\"codigo\":\"") + 10;
        std::string s = l.substr(c, l.find('"', c) - c) + "(";
        auto a = l.find("\"campos\":[") + 10, b = l.find("]", a);
        s += l.substr(a, b - a) + ")";
        r.push_back(s);
    }
    return r;
}

std::size_t lineas_de_archivo(const fs::path& p) {
    std::ifstream in(p);
    std::size_t n = 0;
    for (std::string l; std::getline(in, l);) n += !l.empty();
    return n;
}

class Extremo : public ::testing::TestWithParam<Via> {
  protected:
    void SetUp() override {
        if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so") ||
            !fs::exists(fs::path(TARVESK_BANCO) / "PNPDLL.so"))
            GTEST_SKIP() << "bibliotecas no construidas";
        raiz = fs::temp_directory_path() / ("tarvesk-e2e-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(int(GetParam())));
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        fs::create_directories(raiz / "sim");
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        carpetas_de(e, raiz);
        diario = raiz / "diario.jsonl";
        ::setenv("TARVESK_PNP_DIARIO", diario.c_str(), 1);
        ::setenv("TARVESK_TF_DIARIO", diario.c_str(), 1);

        Via v = GetParam();
        const char* modelo = v == Via::pnp ? "1" : v == Via::factory ? "2" : "3";
        ajusta("ximpresora", {{"modelo", modelo}, {"tipo", "2"}, {"puerto", "COM3"}});
        ajusta("xsistema", {{"archifis", "entrada/*.txt"}, {"colaimpre", 2LL}, {"tiempo", 1LL}});
        ajusta("xcontrol", {{"rif", "J-31234567-8"}, {"nombre", "Comercial Prueba"}});
        ajusta("contador", {{"zeta", "0099"}});
        if (v == Via::dornix_pty || v == Via::dornix_tcp) {
            dornix::Ajustes a;
            a.carpeta = raiz / "sim";
            sim = std::make_unique<dornix::Simulador>(a);
            if (v == Via::dornix_pty) {
                pty = std::make_unique<dornix::SimPty>(*sim);
                hilo = std::make_unique<dornix::HiloPty>(*pty);
                ::setenv("DN_COM3", pty->ruta().c_str(), 1);
            } else {
                tcp = std::make_unique<dornix::SimTcp>(*sim);
                ajusta("ximpresora",
                       {{"ip", "127.0.0.1"}, {"puerta", std::to_string(tcp->puerto())}});
            }
            diario = raiz / "sim/diario.jsonl";
        }
        t.cierra_todas();
        Inicio(e, t);
        sesion = vincula(e, avisos, TARVESK_BANCO);
        ASSERT_TRUE(sesion);
        ASSERT_TRUE(avisos.mensajes.empty()) << avisos.mensajes[0].texto;
        auto chequeo = verifica_impresora(e, *sesion, reloj, avisos);
        ASSERT_TRUE(chequeo.swfiscal && chequeo.identidad);
    }
    void TearDown() override {
        if (auto* texto = dynamic_cast<SesionTexto*>(sesion.get())) texto->pf("PFcierrapuerto");
        if (sesion) sesion->f_cerrarpuerto();
        sesion.reset();
        t.cierra_todas();
        hilo.reset();
        pty.reset();
        tcp.reset();
        ::unsetenv("DN_COM3");
        fs::remove_all(raiz);
    }

    void ajusta(const char* tabla, const dbf::Valores& v) {
        ASSERT_TRUE(t.abrir(tabla));
        if (!t.actual().primero()) {
            ASSERT_TRUE(t.actual().agrega());
        }
        ASSERT_TRUE(t.actual().reemplaza(v));
        t.f_cerrar(tabla);
    }
    Lineas tabla(const char* nombre) {
        Lineas r;
        if (!fs::exists(t.ruta_de(nombre)) || !t.abrir(nombre)) return r;
        t.actual().recorre([&](dbf::Tabla& x) {
            r.push_back(recorta_der(x.texto("linea")));
            return true;
        });
        t.f_cerrar(nombre);
        return r;
    }
    std::string campo(const char* nombre, const char* c) {
        if (!t.abrir(nombre) || !t.actual().primero()) return "?";
        std::string r = recorta_der(t.actual().texto(c));
        t.f_cerrar(nombre);
        return r;
    }
    bool z_sellada() {
        if (!t.abrir("ximpresora") || !t.actual().primero()) return false;
        bool r = !t.actual().fecha_hora("fecha").vacia();
        t.f_cerrar("ximpresora");
        return r;
    }
    // What the printer received since `desde`: calls or frames, the status
    // reads that bracket each document (its counters before and after) aside.
    Lineas recibido(std::size_t desde) {
        Lineas todo;
        if (GetParam() == Via::dornix_pty || GetParam() == Via::dornix_tcp) {
            todo = tramas(diario, desde);
        } else {
            auto resumen = prueba::resumenes(diario);
            for (std::size_t i = desde; i < resumen.size(); ++i)
                todo.push_back(utf8_de_1252(resumen[i]));
        }
        Lineas r;
        for (const auto& l : todo)
            if (l.rfind("38(\"N\")", 0) != 0 && l.rfind("PFestatus(N)", 0) != 0 &&
                l.rfind("PFultimo(", 0) != 0 && l.rfind("UploadStatusCmd(S1", 0) != 0 &&
                l.rfind("ReadFpStatus(", 0) != 0)
                r.push_back(l);
        return r;
    }

    fs::path raiz, diario;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    PantallaMuda pantalla;
    std::unique_ptr<SesionImpresora> sesion;
    std::unique_ptr<dornix::Simulador> sim;
    std::unique_ptr<dornix::SimPty> pty;
    std::unique_ptr<dornix::HiloPty> hilo;
    std::unique_ptr<dornix::SimTcp> tcp;
};

struct Caso {
    const char* ejemplo;
    bool contribuye;
    enum { factura, devolucion, x, z } clase;
};
const Caso casos[] = {
    {"factura.txt", false, Caso::factura},
    {"devolucion.txt", false, Caso::devolucion},
    {"factura_divisas.txt", true, Caso::factura},
    {"reporte_x.txt", false, Caso::x},
    {"reporte_z.txt", false, Caso::z},
};

// What each family's printer must have received for each example, in order.
const Lineas& esperado(Via v, const char* ejemplo);

TEST_P(Extremo, CadaClaseDeDocumentoSeImprimeUnaVezYDejaSuRastro) {
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ejemplo);
        e.c_contribuye = c.contribuye;
        Lineas antes_fac = tabla("u_factura"), antes_dev = tabla("u_devolucion");
        std::size_t log_antes = tabla("rreporte").size();
        std::string zeta = campo("contador", "zeta");
        auto texto = lee_archivo(fs::path(TARVESK_FUENTES) / "examples" / c.ejemplo);
        ASSERT_TRUE(texto);
        fs::path doc = raiz / "entrada" / c.ejemplo;
        std::ofstream(doc, std::ios::binary) << *texto;
        std::size_t desde = lineas_de_archivo(diario);

        Monitor m(e, t, *sesion, reloj, avisos, pantalla);
        ASSERT_EQ(m.tick(), Tic::impreso) << m.ultimo_estado();
        EXPECT_EQ(m.tick(), Tic::esperando);

        Lineas llegado = recibido(desde);
        if (std::getenv("TARVESK_E2E_MUESTRA"))
            for (const auto& l : llegado) std::printf("    \"%s\",\n", l.c_str());
        EXPECT_EQ(llegado, esperado(GetParam(), c.ejemplo));
        EXPECT_FALSE(fs::exists(doc));
        EXPECT_FALSE(fs::exists(reclamo_de(doc)));
        Lineas lineas = lineas_de(*texto);
        while (!lineas.empty() && recorta(lineas.back()).empty()) lineas.pop_back();
        Lineas log = tabla("rreporte");
        ASSERT_EQ(log.size(), log_antes + lineas.size());
        Lineas nuevas(log.begin() + static_cast<long>(log_antes), log.end());
        for (auto& l : lineas) l = recorta_der(l);
        EXPECT_EQ(nuevas, lineas);
        EXPECT_EQ(tabla("u_factura"), c.clase == Caso::factura ? lineas : antes_fac);
        EXPECT_EQ(tabla("u_devolucion"), c.clase == Caso::devolucion ? lineas : antes_dev);
        EXPECT_EQ(campo("contador", "zeta"), c.clase == Caso::z ? proximo(zeta) : zeta);
        EXPECT_EQ(z_sellada(), c.clase == Caso::z);
    }
    EXPECT_TRUE(avisos.mensajes.empty()) << avisos.mensajes[0].texto;
}

// The run's log, as the operator reads it.
struct PantallaNotas : PantallaMuda {
    Lineas notas;
    void anota(const std::string& t) override { notas.push_back(t); }
};

std::string corre_traducir(const fs::path& doc, const fs::path& carpeta, int& rc) {
    std::string orden = std::string(TARVESK_BIN) + "/tarvesk-cli traducir '" + doc.string() +
                        "' --carpeta '" + carpeta.string() + "' 2>&1 >/dev/null";
    std::string r;
    FILE* p = ::popen(orden.c_str(), "r");
    if (!p) return r;
    for (int c; (c = std::fgetc(p)) != EOF;) r += static_cast<char>(c);
    int st = ::pclose(p);
    rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Documents each family's printer would take wrongly or not at all: nothing of
// them reaches the printer, the file goes to rechazados/ with an answer that
// names the line and why, nothing is logged, and traducir refuses them with
// the same words.
TEST_P(Extremo, DocumentosRechazadosNuncaLleganALaImpresora) {
    Via v = GetParam();
    const char* demasiado = v == Via::pnp ? "1000000" : "100000";  // one digit over the width
    const std::string cab = "<FACTURA><RIF J-1><RAZON A>";
    auto item = [](const std::string& cantidad, const std::string& monto) {
        return "<RENGLON><DESCRIPCION PAN>" + cantidad + "<MONTO " + monto + ">";
    };
    struct Rechazo {
        Lineas doc;
        bool contribuye;
        const char* motivo;
    };
    const Rechazo casos[] = {
        {{cab, item("<CANTIDAD 1>", "12.5"), "<FIN>"}, false, "MONTO \"12.5\""},
        {{cab, item("<CANTIDAD 1>", "1,250.00"), "<FIN>"}, false, "MONTO \"1.250.00\""},
        {{cab, item("<CANTIDAD 1>", ""), "<FIN>"}, false, "MONTO \"\""},
        {{cab, item("<CANTIDAD 0>", "1.00"), "<FIN>"}, false, "CANTIDAD \"0\""},
        {{cab, item("", "1.00"), "<FIN>"}, false, "falta el campo CANTIDAD"},
        {{cab, item(std::string("<CANTIDAD ") + demasiado + ">", "1.00"), "<FIN>"},
         false,
         "no cabe"},
        {{item("<CANTIDAD 1>", "1.00"), cab, "<FIN>"}, false, "antes del encabezado"},
        {{"<DEVOLUCION><RAZON A><RIF V-1><COMPROBANTE 1><MAQUINA Z1><FECHA 30/02/2024>"
          "<HORA 1015>",
          item("<CANTIDAD 1>", "1.00"), "<FIN>"},
         false,
         "FECHA \"30/02/2024\""},
        {{cab, item("<CANTIDAD 1>", "1.00"), "<DIVISAS 12345678901234567890123>"},
         true,
         "DIVISAS \"12345678901234567890123\""},
    };
    for (const auto& c : casos) {
        std::string texto;
        for (const auto& l : c.doc) texto += l + "\r\n";
        SCOPED_TRACE(texto);
        e.c_contribuye = c.contribuye;
        fs::path doc = raiz / "entrada" / "rechazo.txt", copia = raiz / "rechazo.txt";
        std::ofstream(doc, std::ios::binary) << texto;
        std::ofstream(copia, std::ios::binary) << texto;
        std::size_t desde = lineas_de_archivo(diario), log = tabla("rreporte").size();

        PantallaNotas notas;
        Monitor m(e, t, *sesion, reloj, avisos, notas);
        EXPECT_EQ(m.tick(), Tic::rechazado);
        EXPECT_TRUE(recibido(desde).empty()) << recibido(desde)[0];
        EXPECT_FALSE(fs::exists(doc));
        EXPECT_EQ(tabla("rreporte").size(), log);
        std::string respuesta = lee_archivo(ruta_respuesta(doc)).value_or("");
        EXPECT_NE(respuesta.find("\"estado\":\"rechazado\""), std::string::npos) << respuesta;
        std::string en_json;
        for (char ch : utf8_de_1252(c.motivo))
            en_json += ch == '"' ? std::string("\\\"") : std::string(1, ch);
        EXPECT_NE(respuesta.find("\"rechazos\":[{\"linea\":"), std::string::npos) << respuesta;
        EXPECT_NE(respuesta.find(en_json), std::string::npos) << respuesta;
        std::string dicho;
        for (const auto& n : notas.notas) dicho += n + "\n";
        EXPECT_NE(dicho.find("Rechazado: L\xednea"), std::string::npos) << dicho;
        EXPECT_NE(dicho.find(c.motivo), std::string::npos) << dicho;

        // traducir reads this installation, so it judges by the same widths.
        ajusta("xcontrol", {{"contribuye", c.contribuye}});
        int rc = 0;
        std::string dice = corre_traducir(copia, raiz, rc);
        EXPECT_EQ(rc, 1) << dice;
        for (const auto& n : notas.notas) {
            if (n.rfind("Rechazado: ", 0) == 0) {
                EXPECT_NE(dice.find(utf8_de_1252(n)), std::string::npos) << n << "\n" << dice;
            }
        }
    }
    std::size_t apartados = 0;
    for ([[maybe_unused]] const auto& f : fs::directory_iterator(raiz / "entrada" / "rechazados"))
        ++apartados;
    EXPECT_EQ(apartados, std::size(casos));  // none replaced an earlier one
}

std::string nombre_via(const ::testing::TestParamInfo<Via>& i) {
    const char* n[] = {"PNP", "TheFactory", "DornixPty", "DornixTcp"};
    return n[int(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Familias, Extremo,
                         ::testing::Values(Via::pnp, Via::factory, Via::dornix_pty,
                                           Via::dornix_tcp),
                         nombre_via);

const Lineas& esperado(Via v, const char* ejemplo) {
    static const std::map<std::pair<int, std::string>, Lineas> tabla = {
        {{int(Via::pnp), "factura.txt"},
         {
             R"(PFSerial()=OK)",
             R"(PFabrefiscal(PANADERIA LA ÑAPA. C.A.,J-12345678-9)=OK)",
             R"(PFTfiscal(CAJERO: MARIA)=OK)",
             R"(PFTfiscal(PEDIDO 5521)=OK)",
             R"(PFrenglon(PAN CAMPESINO,2.000,12.50,1)=OK)",
             R"(PFrenglon(HARINA DE MAIZ 1 KG,1.500,40.00,2)=OK)",
             R"(PFrenglon(LECHE COMPLETA,3.000,25,0)=OK)",
             R"(PFrenglon(PERFUME IMPORTADO,1.000,350.00,3)=OK)",
             R"(PFtotal()=OK)",
         }},
        {{int(Via::pnp), "devolucion.txt"},
         {
             R"(PFSerial()=OK)",
             R"(PFDevolucion(JOSE PEREZ,V-12345678,00001234,ZZP0001234,15092020,10:15)=OK)",
             R"(PFTfiscal(MOTIVO: PRODUCTO VENCIDO)=OK)",
             R"(PFrenglon(PAN CAMPESINO,1.000,12.50,1)=OK)",
             R"(PFtotal()=OK)",
         }},
        {{int(Via::pnp), "factura_divisas.txt"},
         {
             R"(PFSerial()=OK)",
             R"(PFabrefiscal(DISTRIBUIDORA EL AGUILA. S.A.,J-30123456-7)=OK)",
             R"(PFrenglon(CAFE MOLIDO 500 G,4.000,95.00,1)=OK)",
             R"(PFrenglon(ARROZ 1 KG,10.000,30.00,0)=OK)",
             R"(PFcomando(E|U|500)=OK)",
         }},
        {{int(Via::pnp), "reporte_x.txt"},
         {
             R"(PFSerial()=OK)",
             R"(PFrepx()=OK)",
         }},
        {{int(Via::pnp), "reporte_z.txt"},
         {
             R"(PFSerial()=OK)",
             R"(PFrepz()=OK)",
         }},
        {{int(Via::factory), "factura.txt"},
         {
             R"(OpenFpctrl(COM3)=0)",
             R"(CloseFpctrl()=1)",
             R"(OpenFpctrl(COM3)=1)",
             R"(SendCmd(iR*J-12345678-9)=1)",
             R"(SendCmd(iS*PANADERIA LA ÑAPA. C.A.)=1)",
             R"(SendCmd(i00CAJERO: MARIA)=1)",
             R"(SendCmd(i01PEDIDO 5521)=1)",
             R"(SendCmd(!000000125000002000PAN CAMPESINO)=1)",
             R"(SendCmd("000000400000001500HARINA DE MAIZ 1 KG)=1)",
             R"(SendCmd( 000000250000003000LECHE COMPLETA)=1)",
             R"(SendCmd(#000003500000001000PERFUME IMPORTADO)=1)",
             R"(SendCmd(3)=1)",
             R"(SendCmd(101)=1)",
         }},
        {{int(Via::factory), "devolucion.txt"},
         {
             R"(OpenFpctrl(COM3)=0)",
             R"(CloseFpctrl()=1)",
             R"(OpenFpctrl(COM3)=1)",
             R"(SendCmd(iR*V-12345678)=1)",
             R"(SendCmd(iS*JOSE PEREZ)=1)",
             R"(SendCmd(iF*00001234)=1)",
             R"(SendCmd(iD*15/09/2020)=1)",
             R"(SendCmd(iI*ZZP0001234)=1)",
             R"(SendCmd(i00MOTIVO: PRODUCTO VENCIDO)=1)",
             R"(SendCmd(d1000000125000001000PAN CAMPESINO)=1)",
             R"(SendCmd(3)=1)",
             R"(SendCmd(101)=1)",
         }},
        {{int(Via::factory), "factura_divisas.txt"},
         {
             R"(OpenFpctrl(COM3)=0)",
             R"(CloseFpctrl()=1)",
             R"(OpenFpctrl(COM3)=1)",
             R"(SendCmd(iR*J-30123456-7)=1)",
             R"(SendCmd(iS*DISTRIBUIDORA EL AGUILA. S.A.)=1)",
             R"(SendCmd(!000000950000004000CAFE MOLIDO 500 G)=1)",
             R"(SendCmd( 000000300000010000ARROZ 1 KG)=1)",
             R"(SendCmd(3)=1)",
             R"(SendCmd(220000000000500)=1)",
             R"(SendCmd(201000000000241)=1)",
             R"(SendCmd(199)=1)",
         }},
        {{int(Via::factory), "reporte_x.txt"},
         {
             R"(OpenFpctrl(COM3)=0)",
             R"(CloseFpctrl()=1)",
             R"(OpenFpctrl(COM3)=1)",
             R"(SendCmd(I0X)=1)",
         }},
        {{int(Via::factory), "reporte_z.txt"},
         {
             R"(OpenFpctrl(COM3)=0)",
             R"(CloseFpctrl()=1)",
             R"(OpenFpctrl(COM3)=1)",
             R"(SendCmd(I0Z)=1)",
         }},
        {{int(Via::dornix_pty), "factura.txt"},
         {
             R"(80())",
             R"(40("PANADERIA LA _APA. C.A.","J-12345678-9"," "," "," "," ","N"," "," "))",
             R"(41("CAJERO: MARIA","\u007f"))",
             R"(41("PEDIDO 5521","\u007f"))",
             R"(42("PAN CAMPESINO","0002000","0000001250","0001","M"))",
             R"(42("HARINA DE MAIZ 1 KG","0001500","0000004000","0002","M"))",
             R"(42("LECHE COMPLETA","0003000","0000002500","0000","M"))",  // whole price
             R"(42("PERFUME IMPORTADO","0001000","0000035000","0003","M"))",
             R"(45("E"))",
         }},
        {{int(Via::dornix_pty), "devolucion.txt"},
         {
             R"(80())",
             R"(40("JOSE PEREZ","V-12345678","00001234","ZZP0001234","200915","1015","D"," "," "))",
             R"(41("MOTIVO: PRODUCTO VENCIDO","\u007f"))",
             R"(42("PAN CAMPESINO","0001000","0000001250","0001","M"))",
             R"(45("E"))",
         }},
        {{int(Via::dornix_pty), "factura_divisas.txt"},
         {
             R"(80())",
             R"(40("DISTRIBUIDORA EL AGUILA. S.A.","J-30123456-7"," "," "," "," ","N"," "," "))",
             R"(42("CAFE MOLIDO 500 G","0004000","0000009500","0001","M"))",
             R"(42("ARROZ 1 KG","0010000","0000003000","0000","M"))",
             R"(44("IGTF","0000000500","I","I"))",
             R"(45("E"))",
         }},
        {{int(Via::dornix_pty), "reporte_x.txt"},
         {
             R"(80())",
             R"(39("X","N"))",
         }},
        {{int(Via::dornix_pty), "reporte_z.txt"},
         {
             R"(80())",
             R"(39("Z","S"))",
         }},
    };
    static const Lineas nada;
    int familia = v == Via::dornix_tcp ? int(Via::dornix_pty) : int(v);
    auto i = tabla.find({familia, ejemplo});
    return i == tabla.end() ? nada : i->second;
}

}  // namespace
}  // namespace tarvesk
