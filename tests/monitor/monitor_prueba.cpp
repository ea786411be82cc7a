#include "monitor/espera_factura.h"
#include "monitor/sin_pausas.h"
#include "monitor/tablero.h"
#include "printing/motor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "../data/apoyo.h"
#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/sesion_texto.h"
#include "zreports/zeta_previa.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lineas = std::vector<std::string>;

const std::string factura =
    "<FACTURA><RAZON ANA><RIF V-1>\r\n"
    "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>\r\n<FIN>\r\n";

// Records the rows sent; `al_llamar` runs at each, to look at the disk then.
struct SesionGrabada : Sesion {
    bool abre = true;
    Lineas llamadas;
    std::function<void(const std::string&)> al_llamar;
    bool f_abrirpuerto() override { return abre; }
    void f_cerrarpuerto() override {}
    bool llama(const std::string& op, const Lineas& args, std::string&) override {
        llamadas.push_back(op + (args.empty() ? "" : "(" + args[0] + ")"));
        if (al_llamar) al_llamar(op);
        return true;
    }
    std::string ultimo() override { return ""; }
    // What the printer answers, where a test says.
    std::map<std::string, Contestacion> contestaciones;
    std::optional<EstadoImpresora> estado;  // its status and counters
    int anulaciones = 0;
    Contestacion contesta(const std::string& op, const Lineas& args, std::string& b) override {
        llama(op, args, b);
        auto c = contestaciones.find(op);
        return c != contestaciones.end() ? c->second : Contestacion{Veredicto::aceptada, "OK"};
    }
    std::optional<EstadoImpresora> consulta() override { return estado; }
    std::optional<Contestacion> cancela() override {
        ++anulaciones;
        if (estado) estado->documento_abierto = false;
        return Contestacion{Veredicto::aceptada, "OK"};
    }
};

struct VentanaFalsa : Ventana {
    bool min = false;
    int veces = 0;
    bool minimizada() const override { return min; }
    void minimiza() override {
        min = true;
        ++veces;
    }
};

class Vigilancia : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() /
               ("tarvesk-monitor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz / "entrada");
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.zudat = raiz.string() + "/datos/";
        e.c_modelo = "1";
        e.c_num_rif = "123456789";
        e.c_archifis = "entrada\\*.txt";
        e.c_colai = true;
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        identidad("OK,0600,0000,ZZP0001234,J-12345678-9");
    }
    void TearDown() override {
        t.cierra_todas();
        fs::remove_all(raiz);
    }
    void identidad(const std::string& texto) {
        std::ofstream(raiz / "est_001.txt", std::ios::binary) << texto;
    }
    fs::path escribe(const std::string& nombre, const std::string& texto) {
        fs::path p = raiz / "entrada" / nombre;
        std::ofstream(p, std::ios::binary) << texto;
        return p;
    }
    // A folder where the table's file was: it cannot be opened. Its path.
    fs::path inservible(const char* tabla) {
        EXPECT_TRUE(t.abrir(tabla));
        t.cierra_todas();
        fs::path p = t.ruta_de(tabla);
        fs::remove(p);
        fs::create_directory(p);
        return p;
    }
    Lineas tabla(const char* nombre) {
        Lineas r;
        EXPECT_TRUE(t.abrir(nombre));
        t.actual().recorre([&](dbf::Tabla& x) {
            r.push_back(recorta_der(x.texto("linea")));
            return true;
        });
        return r;
    }
    Monitor& m() {
        if (!monitor) monitor = std::make_unique<Monitor>(e, t, s, reloj, avisos, p);
        return *monitor;
    }
    // A journal this station left behind at `etapa`.
    void deja_reclamo(const fs::path& doc, const std::string& texto, Etapa etapa,
                      const std::string& estacion = "") {
        std::string error;
        auto r = Reclamo::toma(doc, estacion.empty() ? m().estacion() : estacion, error);
        ASSERT_TRUE(r) << error;
        ASSERT_TRUE(r->escribe_texto(texto, "2026-12-22 10:00:00"));
        if (etapa != Etapa::reclamado) {
            ASSERT_TRUE(r->marca(etapa, "2026-12-22 10:00:05"));
        }
    }

    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    SesionGrabada s;
    struct : PantallaMuda {
        Lineas notas;
        void anota(const std::string& t) override { notas.push_back(t); }
    } p;
    std::unique_ptr<Monitor> monitor;
};

TEST(Patron, SinColaQuitaComodinesYSeparaConCualquierBarra) {
    Estado e;
    e.zubica = "/trabajo/";
    struct Caso {
        const char* archifis;
        bool cola;
        const char* carpeta;
        const char* nombre;
    } casos[] = {
        {"C:\\facturas\\fac*tu?ra.txt", false, "/trabajo/C:/facturas/", "factura.txt"},
        {"/srv/cola/*.txt", true, "/srv/cola/", "*.txt"},
        {"entrada/f??.txt", true, "/trabajo/entrada/", "f??.txt"},
        {"  factura.txt ", false, "/trabajo/", "factura.txt"},
    };
    for (const auto& c : casos) {
        e.c_archifis = c.archifis;
        e.c_colai = c.cola;
        Patron p = patron_de(e);
        EXPECT_EQ(p.carpeta.lexically_normal(), fs::path(c.carpeta).lexically_normal())
            << c.archifis;
        EXPECT_EQ(p.nombre, c.nombre) << c.archifis;
    }
}

TEST(Patron, ComodinesSinDistinguirMayusculas) {
    struct Caso {
        const char* nombre;
        const char* patron;
        bool si;
    } casos[] = {
        {"FACTURA.TXT", "*.txt", true},
        {"fac.txt.bak", "*.txt", false},
        {"f01.txt", "f??.txt", true},
        {"f1.txt", "f??.txt", false},
        {"a.b.txt", "*.*", true},
        {"factura.txt", "factura.txt", true},
        {"\xD1"
         "ame.txt",
         "\xF1*", true},
        {"x", "*", true},
        {"abcabd", "*abd", true},
        {"", "*", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(coincide(c.nombre, c.patron), c.si) << c.nombre << " " << c.patron;
}

TEST_F(Vigilancia, IdentidadYRifDecidenLaRecogida) {
    escribe("a.txt", factura);
    fs::remove(raiz / "est_001.txt");
    EXPECT_EQ(m().tick(), Tic::sin_identidad);
    EXPECT_EQ(avisos.estados.back(), m_f07);

    identidad("OK,0600,0000,ZZP0001234,J-99999999-9");
    EXPECT_EQ(m().tick(), Tic::error_rif);
    EXPECT_EQ(avisos.estados.back(), m_f06);

    e.c_num_rif.clear();
    identidad("OK,0600,0000,ZZP0001234,J-12345678-9");
    EXPECT_EQ(m().tick(), Tic::error_rif);
    EXPECT_TRUE(s.llamadas.empty());

    // Dashes on either side do not matter.
    e.c_num_rif = "12345678-9";
    identidad("OK,0600,0000,ZZP0001234,J123456789");
    EXPECT_EQ(m().tick(), Tic::impreso);
}

TEST_F(Vigilancia, RechazosMuestranSuMotivoYTerminanLaEspera) {
    struct Caso {
        const char* texto;
        bool contribuye;
        const char* razon;
    } casos[] = {
        {"", false, m_f03},
        {"<FACTURA>\r\n<RENGLON>", false, m_f02},
        {"<FACTURA>\r\n<FIN>\r\n", true, m_f02},  // a special taxpayer closes with <DIVISAS
        {"<FACTURA>\r\n<DIVISAS 10>\r\n", false, m_f02},
    };
    for (const auto& c : casos) {
        fs::path f = escribe("a.txt", c.texto);
        e.c_contribuye = c.contribuye;
        avisos.estados.clear();
        EXPECT_EQ(m().tick(), Tic::esperando) << c.texto;
        EXPECT_EQ(avisos.estados, (Lineas{c.razon, m_f05})) << c.texto;
        EXPECT_TRUE(fs::exists(f));
    }
    EXPECT_TRUE(s.llamadas.empty());
}

TEST_F(Vigilancia, MarcasEnMayusculasOMinusculasCompletan) {
    escribe("a.txt", "<reporte-x>\r\n<fin>\r\n");
    EXPECT_EQ(m().tick(), Tic::impreso);
    e.c_contribuye = true;
    escribe("b.txt", "<FACTURA><RAZON A>\r\n<divisas 5>\r\n");
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas, (Lineas{"PFrepx", "PFabrefiscal(A)", "PFcomando(E|U|5)"}));
}

TEST_F(Vigilancia, SinColaUnPatronConAmbosComodinesNombraUnArchivo) {
    e.c_colai = false;
    e.c_archifis = "entrada/fac*tura?.txt";
    escribe("otra.txt", factura);
    fs::path f = escribe("factura.txt", factura);
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(fs::exists(f));
    EXPECT_TRUE(fs::exists(raiz / "entrada/otra.txt"));
    EXPECT_EQ(m().tick(), Tic::esperando);
}

TEST_F(Vigilancia, DosArchivosCompletosSeImprimenEnDosPasosPorNombre) {
    escribe("b.txt", "<FACTURA><RAZON B>\r\n<FIN>\r\n");
    escribe("A.txt", "<FACTURA><RAZON A>\r\n<FIN>\r\n");
    fs::create_directories(raiz / "entrada/carpeta.txt");  // folders are not documents
    escribe(".oculto.txt", factura);                       // neither are hidden files
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas, (Lineas{"PFabrefiscal(A)", "PFtotal"}));
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas, (Lineas{"PFabrefiscal(A)", "PFtotal", "PFabrefiscal(B)", "PFtotal"}));
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_EQ(tabla("rreporte"),
              (Lineas{"<FACTURA><RAZON A>", "<FIN>", "<FACTURA><RAZON B>", "<FIN>"}));
}

TEST_F(Vigilancia, ArchivoAbiertoParaEscribirPorOtroProcesoNoSeToca) {
    fs::path f = escribe("a.txt", factura);
    prueba::Sostiene escritor([&] {
        int fd = ::open(f.c_str(), O_WRONLY | O_APPEND);
        return fd >= 0 ? std::optional<int>(fd) : std::nullopt;
    });
    ASSERT_TRUE(escritor.tomado());
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_EQ(avisos.estados, (Lineas{m_f04, m_f05}));
    EXPECT_TRUE(s.llamadas.empty());
    escritor.suelta();
    EXPECT_EQ(m().tick(), Tic::impreso);
}

TEST_F(Vigilancia, LineasLargasSeCortanA200EnFiscal) {
    std::string larga = "<INFORMACION " + std::string(250, 'X') + ">";
    escribe("a.txt", "<FACTURA><RAZON A>\r\n" + larga + "\r\n<FIN>\r\n");
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(tabla("fiscal"), (Lineas{"<FACTURA><RAZON A>", larga.substr(0, 200), "<FIN>"}));
}

TEST_F(Vigilancia, SeMinimizaUnaVezSiSePide) {
    VentanaFalsa v;
    e.c_minimiza = true;
    v.min = true;  // already minimised: nothing until the user restores it
    m().tick(&v);
    EXPECT_EQ(v.veces, 0);
    v.min = false;
    m().tick(&v);
    m().tick(&v);
    EXPECT_EQ(v.veces, 1);
    EXPECT_FALSE(e.c_minimiza);
}

TEST_F(Vigilancia, IntervaloSigueLaCasillaYElAjuste) {
    e.c_tiempo = 3;
    EXPECT_EQ(intervalo_espera(e), 0ms);
    e.swactivar = true;
    EXPECT_EQ(intervalo_espera(e), 3000ms);
    e.c_tiempo = 0;
    EXPECT_EQ(intervalo_espera(e), 0ms);
}

TEST_F(Vigilancia, DiarioDiceEnviandoAntesDelPrimerRenglonYSeVaConElArchivo) {
    fs::path f = escribe("a.txt", factura);
    Lineas vistas;
    s.al_llamar = [&](const std::string&) {
        auto d = lee_reclamo(reclamo_de(f));
        ASSERT_TRUE(d);
        vistas.push_back(nombre_etapa(d->etapa));
        EXPECT_EQ(d->texto, factura);
        EXPECT_TRUE(fs::exists(f));  // the billing program still sees its file
    };
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(vistas, (Lineas{"enviando", "enviando", "enviando"}));
    EXPECT_FALSE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
}

TEST_F(Vigilancia, ArchivoTomadoPorOtraEstacionNoSeToca) {
    fs::path f = escribe("a.txt", factura);
    deja_reclamo(f, factura, Etapa::enviando, "otra:/caja2/");
    escribe("b.txt", "<FACTURA><RAZON B>\r\n<FIN>\r\n");
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_EQ(s.llamadas, (Lineas{"PFabrefiscal(B)", "PFtotal"}));
    EXPECT_TRUE(fs::exists(f));
    EXPECT_TRUE(m().recupera().empty());  // not ours to tell about
}

TEST_F(Vigilancia, FallaDelPuertoDejaElArchivoLibreParaElSiguientePaso) {
    fs::path f = escribe("a.txt", factura);
    s.abre = false;
    EXPECT_EQ(m().tick(), Tic::error_puerto);
    EXPECT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_TRUE(tabla("rreporte").empty());
    s.abre = true;
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(tabla("rreporte").size(), 3u);
}

TEST_F(Vigilancia, DocumentoEsperaMientrasSeDebeUnaZ) {
    fs::path f = escribe("a.txt", factura);
    bool z_al_dia = false;
    m().antes_de_importar([&] { return z_al_dia; });
    EXPECT_EQ(m().tick(), Tic::espera_z);
    EXPECT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(e.c_arimprimir.empty());
    z_al_dia = true;  // the Z was printed: the same document goes by itself
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(tabla("rreporte").size(), 3u);
}

TEST_F(Vigilancia, ReinicioLiberaLoNoEnviadoYTerminaLoEnviado) {
    fs::path sin_enviar = escribe("a.txt", factura);
    deja_reclamo(sin_enviar, factura, Etapa::reclamado);
    // The log already holds an identical document printed before; then b.txt
    // printed and stopped before its log, and c.txt, identical to b.txt,
    // stopped after the first of its lines went into the log.
    const std::string x = "<REPORTE-X>\r\n<FIN>\r\n";
    ASSERT_TRUE(t.abrir("rreporte"));
    for (const char* l : {"<REPORTE-X>", "<FIN>"}) ASSERT_TRUE(t.actual().agrega({{"linea", l}}));
    fs::path enviado = escribe("b.txt", x);
    deja_reclamo(enviado, x, Etapa::impreso);
    fs::path medio = escribe("c.txt", x);
    deja_reclamo(medio, x, Etapa::impreso);
    ASSERT_TRUE(Reclamo::de(medio).anota("registro", "2"));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<REPORTE-X>"}}));

    EXPECT_TRUE(m().recupera().empty());
    EXPECT_TRUE(avisos.mensajes.empty());
    EXPECT_FALSE(fs::exists(enviado));
    EXPECT_FALSE(fs::exists(medio));
    // Each of the three documents once, whichever journal is finished first:
    // c.txt's lines are found after its position, past b.txt's if need be.
    auto log = tabla("rreporte");
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "<REPORTE-X>"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "<FIN>"), 3);
    EXPECT_EQ(log[2], "<REPORTE-X>");  // c.txt's first line stays where it was
    EXPECT_TRUE(reclamos_en(raiz / "entrada").size() == 0);
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas, (Lineas{"PFabrefiscal(ANA)", "PFrenglon(PAN)", "PFtotal"}));
    EXPECT_FALSE(fs::exists(sin_enviar));
}

// A UTF-8 document finished after a restart is logged as it was imported,
// in the printer's encoding.
TEST_F(Vigilancia, ReinicioRegistraUnDocumentoUtf8ComoSeImporto) {
    const std::string x =
        "Atendi\xc3\xb3 Mar\xc3\xad"
        "a\r\n<REPORTE-X>\r\n<FIN>\r\n";
    fs::path enviado = escribe("b.txt", x);
    deja_reclamo(enviado, x, Etapa::impreso);
    EXPECT_TRUE(m().recupera().empty());
    EXPECT_EQ(tabla("rreporte"), (Lineas{"Atendi\xf3 Mar\xed"
                                         "a",
                                         "<REPORTE-X>", "<FIN>"}));
}

// The billing program saw the printed file go and wrote its next document
// under the same name before the journal was dropped: that one is kept.
TEST_F(Vigilancia, ReinicioGuardaElSiguienteDocumentoEscritoConElNombreImpreso) {
    fs::path f = escribe("a.txt", factura);
    deja_reclamo(f, "<REPORTE-X>  \r\n<FIN>\r\n", Etapa::impreso);
    ASSERT_TRUE(Reclamo::de(f).anota("registro", "0"));
    ASSERT_TRUE(t.abrir("rreporte"));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<REPORTE-X>"}}));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<FIN>"}}));
    EXPECT_TRUE(m().recupera().empty());
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(tabla("rreporte").size(), 2u);  // logged already
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(fs::exists(f));
}

// Anyone who can write to the folder can leave a journal; a length that would
// wrap around must not send the reader round for ever.
TEST_F(Vigilancia, DiarioConLargoImposibleNoSeLee) {
    fs::path f = escribe("a.txt", factura);
    std::ofstream(reclamo_de(f), std::ios::binary)
        << "TARVESK reclamo 1\ntexto 18446744073709551571\nX\n";
    EXPECT_TRUE(m().recupera().empty());
    EXPECT_NE(m().tick(), Tic::impreso);  // returns, and leaves the claimed file alone
    EXPECT_TRUE(fs::exists(f));
}

TEST_F(Vigilancia, DocumentoInterrumpidoEsperaAlOperador) {
    fs::path f = escribe("a.txt", factura);
    deja_reclamo(f, factura, Etapa::enviando);
    auto pend = m().recupera();
    ASSERT_EQ(pend.size(), 1u);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    const auto& msg = avisos.mensajes[0].texto;
    EXPECT_EQ(avisos.mensajes[0].titulo, "Aviso del Sistema");
    for (const char* parte : {"a.txt", "se detuvo", "No se enviar\xE1 de nuevo sin su decisi\xF3n",
                              "reimprimirlo", "ap\xE1rtelo"})
        EXPECT_NE(msg.find(parte), std::string::npos) << parte;

    // Nothing else is taken meanwhile: its items could go into the open one.
    escribe("b.txt", "<FACTURA><RAZON B>\r\n<FIN>\r\n");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m().tick(), Tic::en_espera);
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(avisos.estados.back(), "Documento interrumpido en espera de su decisi\xF3n: a.txt");

    std::string error;
    EXPECT_FALSE(m().reimprime("zzz.txt", error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(m().reimprime("A.TXT", error)) << error;
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas.size(), 5u);
}

TEST_F(Vigilancia, ApartarSacaElDocumentoDeLaCola) {
    fs::path f = escribe("a.txt", factura);
    deja_reclamo(f, factura, Etapa::interrumpido);
    fs::create_directories(raiz / "entrada/apartados");
    escribe("apartados/a.txt", "antes");  // an earlier one of that name stays
    std::string error;
    ASSERT_TRUE(m().aparta("a.txt", error)) << error;
    EXPECT_FALSE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_EQ(*lee_archivo(raiz / "entrada/apartados/a-2.txt"), factura);
    EXPECT_EQ(*lee_archivo(raiz / "entrada/apartados/a.txt"), "antes");
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_TRUE(m().pendientes().empty());
}

// A pending document whose file was removed by hand, found at the start or
// set aside by the operator later: its text goes to apartados/, the printer
// is asked, a copy that printed is logged, and the answer says how it ended.
TEST_F(Vigilancia, DocumentoInterrumpidoQuitadoAManoQuedaApartadoConRespuesta) {
    struct Caso {
        const char* nombre;
        bool al_arrancar;  // removed before the start, else while it waited
        std::optional<EstadoImpresora> ahora;
        std::size_t registradas;
        const char* numero;
    } casos[] = {
        {"al arrancar, impreso", true, EstadoImpresora{false, "00000011", "", "", ""}, 3,
         "\"00000011\""},
        {"al arrancar, sin respuesta", true, std::nullopt, 0, "null"},
        {"esperando, sin empezar", false, EstadoImpresora{false, "00000010", "", "", ""}, 0,
         "null"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(t.crea("rreporte", campos_de("rreporte")));
        fs::path f = escribe("a.txt", factura);
        deja_reclamo(f, factura, Etapa::enviando);
        ASSERT_TRUE(Reclamo::de(f).anota("antes", "00000010 -"));
        s.estado = c.ahora;
        fs::remove(ruta_respuesta(f));
        if (c.al_arrancar) {
            fs::remove(f);
            EXPECT_TRUE(m().recupera().empty());
        } else {
            EXPECT_EQ(m().recupera().size(), 1u);
            fs::remove(f);
            std::string informe;
            EXPECT_FALSE(m().reimprime("a.txt", informe));
            EXPECT_TRUE(fs::exists(reclamo_de(f))) << "the only copy of its text";
            ASSERT_TRUE(m().decide("a.txt", Decision::apartar, informe)) << informe;
        }
        EXPECT_EQ(*lee_archivo(raiz / "entrada/apartados/a.txt"), factura);
        EXPECT_FALSE(fs::exists(reclamo_de(f)));
        EXPECT_EQ(tabla("rreporte").size(), c.registradas);
        std::string r = lee_archivo(ruta_respuesta(f)).value_or("");
        EXPECT_NE(r.find("\"estado\":\"apartado\""), std::string::npos) << r;
        EXPECT_NE(r.find("ya no estaba en su carpeta"), std::string::npos) << r;
        EXPECT_NE(r.find(std::string("\"numero\":") + c.numero), std::string::npos) << r;
        EXPECT_EQ(m().tick(), Tic::esperando);
        fs::remove_all(raiz / "entrada/apartados");
    }
}

TEST_F(Vigilancia, DiarioCortadoAlCrearseCaduca) {
    fs::path f = escribe("a.txt", factura);
    std::string error;
    ASSERT_TRUE(Reclamo::toma(f, "otra:/caja2/", error));  // no text: the claimer died
    reloj.fija(std::chrono::system_clock::now());
    EXPECT_EQ(m().tick(), Tic::esperando);  // it may still be writing it
    reloj.avanza(3min);
    EXPECT_EQ(m().tick(), Tic::esperando);  // stale: removed
    EXPECT_EQ(m().tick(), Tic::impreso);
}

// A text-family library whose printer goes silent at the second row.
int llamadas_callada = 0;
const char* op_callada(char*) {
    return ++llamadas_callada >= 2 ? "TO" : "OK";
}
const char* op_ok() {
    return "OK";
}

TEST_F(Vigilancia, ImpresoraQueCallaDetieneElEnvioYGuardaElDocumento) {
    Vinculo v;
    v.operaciones["PFSerial"] = {reinterpret_cast<void*>(&op_ok), 0};
    for (const char* op : {"PFabrefiscal", "PFrenglon", "PFtotal"})
        v.operaciones[op] = {reinterpret_cast<void*>(&op_callada), 1};
    SesionTexto dornix(e, avisos, v, familia_dornix);
    e.c_modelo = "3";
    fs::path f = escribe("a.txt",
                         "<FACTURA><RAZON A>\r\n"
                         "<RENGLON><DESCRIPCION X><CANTIDAD 1><MONTO 1>\r\n"
                         "<RENGLON><DESCRIPCION Y><CANTIDAD 1><MONTO 1>\r\n<FIN>\r\n");
    Monitor mon(e, t, dornix, reloj, avisos, p);
    EXPECT_EQ(mon.tick(), Tic::interrumpido);
    EXPECT_EQ(llamadas_callada, 2);  // nothing after the silence
    EXPECT_TRUE(fs::exists(f));
    EXPECT_TRUE(tabla("rreporte").empty());
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_NE(avisos.mensajes[0].texto.find("dej\xF3 de responder"), std::string::npos);
    EXPECT_EQ(mon.tick(), Tic::en_espera);
    EXPECT_EQ(llamadas_callada, 2);
    EXPECT_EQ(mon.pendientes().size(), 1u);
}

std::string respuesta(const fs::path& doc) {
    return lee_archivo(ruta_respuesta(doc)).value_or("");
}

// The answer file is there, whole, before the printed file goes.
TEST_F(Vigilancia, ImpresoRespondeAntesDeQuitarSuArchivo) {
    fs::path f = escribe("a.txt", factura);
    s.estado = EstadoImpresora{false, "00000041", "00000003", "ZZP0001234", ""};
    std::string al_borrar;
    s.al_llamar = [&](const std::string& op) {
        if (op == "PFtotal") s.estado->ultima_factura = "00000042";
    };
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(fs::exists(f));
    std::string r = respuesta(f);
    for (const char* parte :
         {"\"documento\":\"a.txt\"", "\"estado\":\"impreso\"", "\"tipo\":\"factura\"",
          "\"numero\":\"00000042\"", "\"registro\":\"ZZP0001234\"", "\"mensaje\":\"Finalizado\""})
        EXPECT_NE(r.find(parte), std::string::npos) << parte << "\n" << r;
    EXPECT_EQ(tabla("rreporte").size(), 3u);
}

// The billing program's next document under the same name: from the moment
// it is taken, the previous answer no longer speaks for the folder. While it
// waits for the printer there is no answer; once it prints, its own.
TEST_F(Vigilancia, NuevoDocumentoDelMismoNombreQuitaLaRespuestaAnterior) {
    fs::path f = escribe("factura.txt", factura);
    s.estado = EstadoImpresora{false, "00000041", "", "ZZP0001234", ""};
    s.al_llamar = [&](const std::string& op) {
        if (op == "PFtotal") s.estado->ultima_factura = "00000042";
    };
    ASSERT_EQ(m().tick(), Tic::impreso);
    ASSERT_NE(respuesta(f).find("\"numero\":\"00000042\""), std::string::npos) << respuesta(f);

    escribe("factura.txt", factura);
    s.abre = false;  // the printer is off
    EXPECT_EQ(m().tick(), Tic::error_puerto);
    EXPECT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(ruta_respuesta(f))) << respuesta(f);

    // Back on: gone before the first row, then the new document's answer.
    std::ofstream(ruta_respuesta(f)) << "{\"estado\":\"impreso\"}";  // one left over
    s.abre = true;
    bool vista_al_enviar = true;
    s.al_llamar = [&](const std::string& op) {
        if (op == "PFabrefiscal") vista_al_enviar = fs::exists(ruta_respuesta(f));
        if (op == "PFtotal") s.estado->ultima_factura = "00000043";
    };
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(vista_al_enviar);
    EXPECT_NE(respuesta(f).find("\"numero\":\"00000043\""), std::string::npos) << respuesta(f);
}

// A file printed from outside the watched folder: nobody waits for an answer
// beside it, and it is left as it was; while a document of this station may
// be open on the printer it is not sent either.
TEST_F(Vigilancia, ArchivoDeFueraNoRespondeYEsperaComoLosDemas) {
    fs::create_directories(raiz / "fuera");
    fs::path fuera = raiz / "fuera" / "factura.txt";
    std::ofstream(fuera, std::ios::binary) << factura;
    fs::path f = escribe("a.txt", factura);
    deja_reclamo(f, factura, Etapa::interrumpido);
    std::string error;
    EXPECT_EQ(m().imprime_archivo(fuera, false, error), Tic::en_espera);
    EXPECT_NE(error.find("en espera de su decisi"), std::string::npos) << error;
    EXPECT_TRUE(s.llamadas.empty());

    ASSERT_TRUE(Reclamo::de(f).suelta());
    fs::remove(f);
    EXPECT_EQ(m().imprime_archivo(fuera, false, error), Tic::impreso) << error;
    EXPECT_FALSE(s.llamadas.empty());
    EXPECT_EQ(lee_archivo(fuera), factura);
    EXPECT_FALSE(fs::exists(raiz / "fuera" / carpeta_respuestas));
    EXPECT_FALSE(fs::exists(reclamo_de(fuera)));
}

// A fiscal row the printer refuses: nothing more sent, the answer says so,
// the file stays unlogged, and nothing else is taken until the operator
// decides.
TEST_F(Vigilancia, RenglonRechazadoGuardaElDocumentoYDetieneLaCola) {
    fs::path f = escribe("a.txt", factura);
    escribe("b.txt", "<FACTURA><RAZON B>\r\n<FIN>\r\n");
    s.contestaciones["PFrenglon"] = {Veredicto::rechazada, "ER,05"};
    EXPECT_EQ(m().tick(), Tic::incompleto);
    EXPECT_EQ(s.llamadas, (Lineas{"PFabrefiscal(ANA)", "PFrenglon(PAN)"}));
    EXPECT_EQ(s.anulaciones, 1);  // the open invoice is cancelled
    EXPECT_TRUE(fs::exists(f));
    EXPECT_TRUE(tabla("rreporte").empty());
    std::string r = respuesta(f);
    EXPECT_NE(r.find("\"estado\":\"incompleto\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"impresora\":\"ER,05\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"anulado\":true"), std::string::npos) << r;
    EXPECT_NE(r.find("\"linea\":2"), std::string::npos) << r;
    ASSERT_FALSE(avisos.mensajes.empty());
    EXPECT_NE(avisos.mensajes.back().texto.find("rechaz\xF3 una l\xEDnea fiscal"),
              std::string::npos);
    EXPECT_EQ(m().tick(), Tic::en_espera);
    EXPECT_EQ(avisos.estados.back(), "Documento incompleto en espera de su decisi\xF3n: a.txt");
    EXPECT_EQ(s.llamadas.size(), 2u);
    ASSERT_EQ(m().pendientes().size(), 1u);
    EXPECT_EQ(m().pendientes()[0].estado, EstadoDoc::incompleto);
}

// A refused comment is only a warning: the invoice prints and says so.
TEST_F(Vigilancia, ComentarioRechazadoImprimeConAvisos) {
    fs::path f = escribe("a.txt", "<FACTURA><RAZON ANA>\r\n<INFORMACION HOLA>\r\n<FIN>\r\n");
    s.contestaciones["PFTfiscal"] = {Veredicto::rechazada, "ER"};
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_FALSE(fs::exists(f));
    std::string r = respuesta(f);
    EXPECT_NE(r.find("\"estado\":\"impreso_con_avisos\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"avisos\":[{\"linea\":2,\"texto\":\"<INFORMACION HOLA>\""),
              std::string::npos)
        << r;
}

// Refused before anything is sent: out of the folder, never over an earlier
// refused file of the same name, with its answer.
TEST_F(Vigilancia, RechazadosVanARechazadosSinPisarse) {
    e.c_modelo = "7";  // no family: every document is refused unsent
    for (int vez = 1; vez <= 2; ++vez) {
        fs::path f = escribe("a.txt", factura);
        EXPECT_EQ(m().tick(), Tic::rechazado);
        EXPECT_FALSE(fs::exists(f));
        EXPECT_NE(respuesta(f).find("\"estado\":\"rechazado\""), std::string::npos);
    }
    EXPECT_EQ(lee_archivo(raiz / "entrada/rechazados/a.txt"), factura);
    EXPECT_EQ(lee_archivo(raiz / "entrada/rechazados/a-2.txt"), factura);
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(tabla("rreporte").empty());
    EXPECT_EQ(m().tick(), Tic::esperando);  // respuestas/ and rechazados/ are not documents
}

// Files holding the customer's document are no more open than it was.
TEST_F(Vigilancia, DiariosRespuestasYCopiasTomanElModoDelDocumento) {
    auto modo = [](const fs::path& p) {
        struct stat st {};
        return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
    };
    fs::path f = escribe("a.txt", factura);
    ::chmod(f.c_str(), 0640);
    unsigned visto = 0;
    s.al_llamar = [&](const std::string&) { visto = modo(reclamo_de(f)); };
    s.contestaciones["PFrenglon"] = {Veredicto::rechazada, "ER"};
    EXPECT_EQ(m().tick(), Tic::incompleto);
    EXPECT_EQ(visto, 0640u);
    EXPECT_EQ(modo(ruta_respuesta(f)), 0640u);
    std::string informe;
    ASSERT_TRUE(m().decide("a.txt", Decision::apartar, informe)) << informe;
    EXPECT_EQ(modo(raiz / "entrada/apartados/a.txt"), 0640u);

    e.c_modelo = "7";
    fs::path g = escribe("g.txt", factura);
    ::chmod(g.c_str(), 0600);
    EXPECT_EQ(m().tick(), Tic::rechazado);
    EXPECT_EQ(modo(raiz / "entrada/rechazados/g.txt"), 0600u);
    EXPECT_EQ(modo(ruta_respuesta(g)), 0600u);
}

// The operator's decision after a crash asks the printer first: printed
// (counter moved by one, nothing open) is logged once and not resent; left
// open is cancelled and resent; never started is resent; where the printer
// cannot tell, the operator's word goes.
TEST_F(Vigilancia, DecisionesSiguenLoQueDiceLaImpresora) {
    struct Caso {
        const char* nombre;
        std::optional<EstadoImpresora> ahora;
        Decision decision;
        Hallazgo hallazgo;
        int anulaciones;
        std::size_t reenviadas;  // rows sent at the next tick
        std::size_t registradas;
        const char* estado;  // in the answer file
        bool en_carpeta;     // the file after the next tick
        const char* numero;  // in the answer: only a document that printed has one
    } casos[] = {
        {"impreso", EstadoImpresora{false, "00000011", "", "", ""}, Decision::reimprimir,
         Hallazgo::impreso, 0, 0, 3, "impreso", false, "\"00000011\""},
        {"abierto", EstadoImpresora{true, "00000010", "", "", ""}, Decision::reimprimir,
         Hallazgo::abierto, 1, 3, 3, "impreso", false, "\"00000011\""},
        {"sin empezar", EstadoImpresora{false, "00000010", "", "", ""}, Decision::reimprimir,
         Hallazgo::sin_empezar, 0, 3, 3, "impreso", false, "\"00000011\""},
        {"incierto", std::nullopt, Decision::reimprimir, Hallazgo::incierto, 0, 3, 3, "impreso",
         false, "null"},
        {"apartado impreso", EstadoImpresora{false, "00000011", "", "", ""}, Decision::apartar,
         Hallazgo::impreso, 0, 0, 3, "apartado", false, "\"00000011\""},
        {"apartado abierto", EstadoImpresora{true, "00000010", "", "", ""}, Decision::apartar,
         Hallazgo::abierto, 1, 0, 0, "apartado", false, "null"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(t.crea("rreporte", campos_de("rreporte")));
        s.llamadas.clear();
        s.anulaciones = 0;
        fs::path f = escribe("a.txt", factura);
        deja_reclamo(f, factura, Etapa::enviando);
        ASSERT_TRUE(Reclamo::de(f).anota("antes", "00000010 -"));
        s.estado = c.ahora;
        std::string error;
        auto con = m().concilia("a.txt", error);
        ASSERT_TRUE(con) << error;
        EXPECT_EQ(con->hallazgo, c.hallazgo) << con->explicacion;
        std::string informe;
        ASSERT_TRUE(m().decide("a.txt", c.decision, informe)) << informe;
        EXPECT_EQ(s.anulaciones, c.anulaciones) << informe;
        if (s.estado) s.estado->ultima_factura = "00000011";  // what the reprint moves it to
        m().tick();
        EXPECT_EQ(s.llamadas.size(), c.reenviadas);
        EXPECT_EQ(tabla("rreporte").size(), c.registradas);
        EXPECT_NE(respuesta(f).find(std::string("\"estado\":\"") + c.estado + "\""),
                  std::string::npos)
            << respuesta(f);
        EXPECT_NE(respuesta(f).find(std::string("\"numero\":") + c.numero), std::string::npos)
            << respuesta(f);
        EXPECT_EQ(fs::exists(f), c.en_carpeta);
        EXPECT_TRUE(m().pendientes().empty());
        fs::remove_all(raiz / "entrada/apartados");
    }
}

}  // namespace
}  // namespace tarvesk

namespace tarvesk {
namespace {

// Bytes this process has read so far.
long long leidos() {
    std::ifstream io("/proc/self/io");
    std::string clave;
    long long n = 0;
    while (io >> clave >> n)
        if (clave == "rchar:") return n;
    return -1;
}

// An incomplete file is read once while it stays exactly the same; one read
// too soon after its last change is read again, since two writes that close
// together may share a timestamp.
TEST_F(Vigilancia, IncompletoSinCambiosNoSeLeeDeNuevo) {
    std::string grande = "<FACTURA><RAZON ANA><RIF V-1>\r\n";
    while (grande.size() < (1 << 20))
        grande += "<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1>\r\n";
    for (bool asentado : {true, false}) {
        SCOPED_TRACE(asentado ? "leido mucho despues" : "leido enseguida");
        escribe(asentado ? "a.txt" : "b.txt", grande);
        reloj.fija(std::chrono::system_clock::now() + (asentado ? 10s : 0s));
        ASSERT_EQ(m().tick(), Tic::esperando);
        ASSERT_EQ(avisos.estados.back(), m_f05);
        avisos.estados.clear();
        long long antes = leidos();
        ASSERT_GE(antes, 0) << "sin /proc/self/io";
        EXPECT_EQ(m().tick(), Tic::esperando);
        long long leido = leidos() - antes;
        if (asentado)
            EXPECT_LT(leido, 1 << 16);
        else
            EXPECT_GE(leido, 1 << 20);
        EXPECT_EQ(avisos.estados, (Lineas{m_f02, m_f05}));
        fs::remove(raiz / "entrada" / (asentado ? "a.txt" : "b.txt"));
    }
}

// Whatever way the completing write takes, the next tick sees it: more
// bytes, the same size with the old modification time put back, or a new
// file renamed over the old one with its time.
TEST_F(Vigilancia, IncompletoSeTomaTrasSuUltimaEscritura) {
    std::string incompleta = factura;
    incompleta.replace(incompleta.find("<FIN>"), 5, "<FIX>");  // the same size
    auto mismo_tiempo = [](const fs::path& p, const struct stat& st) {
        struct timespec t[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
    };
    struct Caso {
        const char* nombre;
        std::function<void(const fs::path&)> completa;
    } casos[] = {
        {"crece", [&](const fs::path& p) { std::ofstream(p, std::ios::app) << "<FIN>\r\n"; }},
        {"misma talla y hora",
         [&](const fs::path& p) {
             struct stat st;
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             std::fstream(p, std::ios::in | std::ios::out | std::ios::binary) << factura;
             mismo_tiempo(p, st);
         }},
        {"reemplazado",
         [&](const fs::path& p) {
             struct stat st;
             ASSERT_EQ(::stat(p.c_str(), &st), 0);
             fs::path nuevo = p.string() + ".nuevo";
             std::ofstream(nuevo, std::ios::binary) << factura;
             mismo_tiempo(nuevo, st);
             fs::rename(nuevo, p);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::path f = escribe("a.txt", incompleta);
        reloj.fija(std::chrono::system_clock::now() + 10s);
        ASSERT_EQ(m().tick(), Tic::esperando);
        ASSERT_EQ(m().tick(), Tic::esperando);
        c.completa(f);
        EXPECT_EQ(m().tick(), Tic::impreso);
        EXPECT_FALSE(fs::exists(f));
    }
}

}  // namespace
}  // namespace tarvesk

namespace tarvesk {
namespace {

// The installation may turn the display pauses off for every run without a window.
TEST_F(Vigilancia, AjusteDeInstalacionQuitaLasPausas) {
    struct Caso {
        const char* ini;
        bool sin_pausas;
    } casos[] = {{nullptr, false},
                 {"# nada\n", false},
                 {"sin_pausas=si\n", true},
                 {"SIN_PAUSAS = 1\n", true},
                 {"sin_pausas=no\n", false}};
    for (const auto& c : casos) {
        fs::remove(raiz / "tarvesk.ini");
        if (c.ini) std::ofstream(raiz / "tarvesk.ini") << c.ini;
        EXPECT_EQ(sin_pausas_instalacion(e), c.sin_pausas) << (c.ini ? c.ini : "sin archivo");
    }
}

// The document cannot be put into the fiscal table: nothing is sent, the
// file waits, and the status line says why.
TEST_F(Vigilancia, FiscalImposibleNoEnviaYDicePorQue) {
    fs::path f = escribe("a.txt", factura);
    inservible("fiscal");
    EXPECT_EQ(m().tick(), Tic::sin_enviar);
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    ASSERT_FALSE(avisos.estados.empty());
    EXPECT_NE(avisos.estados.back().find("No se pudo preparar el documento a.txt"),
              std::string::npos)
        << avisos.estados.back();
}

// The log cannot be written (a full disk, a read-only datos/): the printed
// document is neither printed again nor lost, the operator is told once, and
// the log is completed as soon as it can take the lines.
TEST_F(Vigilancia, RegistroImposibleNoReimprimeYSeCompletaDespues) {
    fs::path f = escribe("a.txt", factura);
    fs::path log = inservible("rreporte");
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_EQ(s.llamadas.size(), 3u);  // printed once
    EXPECT_TRUE(fs::exists(f));
    EXPECT_NE(respuesta(f).find("\"estado\":\"impreso\""), std::string::npos);
    int avisados = 0;
    for (const auto& a : avisos.mensajes)
        avisados += a.texto.find("no se pudo anotar en el registro") != std::string::npos;
    EXPECT_EQ(avisados, 1);

    fs::remove(log);
    ASSERT_TRUE(t.crea("rreporte", campos_de("rreporte")));
    t.cierra_todas();
    EXPECT_EQ(m().tick(), Tic::esperando);
    EXPECT_FALSE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_EQ(tabla("rreporte").size(), 3u);
    EXPECT_EQ(s.llamadas.size(), 3u);
}

// A Z report due before the next invoice prints first, as vigilar does it;
// the waiting invoice is never touched by the Z's run, and a printer that
// does not answer leaves it in its folder for later.
TEST_F(Vigilancia, ZDebidaSeImprimeAntesYLaFacturaNuncaSePierde) {
    e.c_horaz = 24;
    ASSERT_TRUE(t.abrir("ximpresora"));
    if (!t.actual().primero()) {
        ASSERT_TRUE(t.actual().agrega());
    }
    ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 30}, 20, 0, 0, 0}));
    ASSERT_TRUE(t.abrir("rreporte"));
    ASSERT_TRUE(t.actual().agrega(
        {{"fecha", dbf::FechaHora{{2024, 1, 31}, 10, 0, 0, 0}}, {"linea", "<FACTURA>"}}));
    t.cierra_todas();
    reloj.fija(std::chrono::system_clock::now());
    fs::path f = escribe("a.txt", factura);
    std::string motivo;
    m().antes_de_importar([&] { return zeta_previa(e, t, s, reloj, p, motivo); });

    s.abre = false;  // the printer does not answer: neither the Z nor the invoice goes
    EXPECT_EQ(m().tick(), Tic::espera_z);
    EXPECT_NE(motivo.find("Reporte Z"), std::string::npos) << motivo;
    EXPECT_TRUE(fs::exists(f));
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_FALSE(fs::exists(ruta_respuesta(f)));
    EXPECT_EQ(tabla("rreporte").size(), 1u);

    s.abre = true;
    EXPECT_EQ(m().tick(), Tic::impreso);
    EXPECT_EQ(s.llamadas, (Lineas{"PFrepz", "PFabrefiscal(ANA)", "PFrenglon(PAN)", "PFtotal"}));
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(tabla("rreporte"),
              (Lineas{"<FACTURA>", "<REPORTE-Z>", "<FACTURA><RAZON ANA><RIF V-1>",
                      "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>", "<FIN>"}));
}

// Another station's claim cut short expires by what this station sees: how
// long the journal stayed unchanged while we watched, and whether a live
// process still holds its lock; the claimer's clock never comes into it.
TEST_F(Vigilancia, ReclamoAjenoCaducaPorLoQueSeObservaYNoMientrasVive) {
    fs::path f = escribe("a.txt", factura);
    prueba::Sostiene otra([&] {
        std::string error;
        return Reclamo::toma(f, "otra:/caja2/", error);  // and never writes its text
    });
    ASSERT_TRUE(otra.tomado());
    reloj.fija(std::chrono::system_clock::now() - std::chrono::hours(24 * 365));
    EXPECT_EQ(m().tick(), Tic::esperando);  // first seen now, whatever its file's time says
    reloj.avanza(3min);
    EXPECT_EQ(m().tick(), Tic::esperando);  // unchanged long enough, but its holder lives
    EXPECT_TRUE(fs::exists(reclamo_de(f)));
    otra.suelta();
    EXPECT_EQ(m().tick(), Tic::esperando);  // the holder is gone: it expires
    EXPECT_FALSE(fs::exists(reclamo_de(f)));
    EXPECT_EQ(m().tick(), Tic::impreso);
}

// What the operator's list shows of each refusal comes from the answer
// file: the refused line's number and text, for an incomplete document the
// one whose row the printer refused, with the printer's answer.
TEST_F(Vigilancia, ListaDelOperadorConLasLineasRechazadas) {
    escribe("c.txt",
            "<FACTURA><RAZON ANA><RIF V-1>\r\n<RENGLON><DESCRIPCION PAN><CANTIDAD 2>"
            "<MONTO 1.5O>\r\n<RENGLON><DESCRIPCION QUESO BLANCO><CANTIDAD X><MONTO 4.00>\r\n"
            "<FIN>\r\n");
    ASSERT_EQ(m().tick(), Tic::rechazado);
    escribe("d.txt", factura);
    s.contestaciones["PFrenglon"] = {Veredicto::rechazada, "ER,05"};
    ASSERT_EQ(m().tick(), Tic::incompleto);

    auto docs = documentos_operador(m(), e);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0].nombre, "d.txt");
    EXPECT_EQ(docs[0].estado, EstadoDoc::incompleto);
    ASSERT_EQ(docs[0].rechazos.size(), 1u);
    EXPECT_EQ(docs[0].rechazos[0].linea, 2u);
    EXPECT_EQ(docs[0].rechazos[0].texto, "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>");
    EXPECT_NE(docs[0].rechazos[0].motivo.find("ER,05"), std::string::npos);
    EXPECT_EQ(docs[1].nombre, "c.txt");
    EXPECT_EQ(docs[1].estado, EstadoDoc::rechazado);
    ASSERT_EQ(docs[1].rechazos.size(), 2u);
    EXPECT_EQ(docs[1].rechazos[0].linea, 2u);
    EXPECT_NE(docs[1].rechazos[0].texto.find("<MONTO 1.5O>"), std::string::npos);
    EXPECT_EQ(docs[1].rechazos[1].linea, 3u);
    EXPECT_NE(docs[1].rechazos[1].texto.find("QUESO BLANCO"), std::string::npos);
    EXPECT_FALSE(docs[1].rechazos[1].motivo.empty());
}

}  // namespace
}  // namespace tarvesk
