#include "printing/motor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>

#include "comun/avisos_grabados.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/documento.h"
#include "printing/importa.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lineas = std::vector<std::string>;

// Records every call; operations named in `fallan` fail, as an unbound one does.
struct SesionGrabada : Sesion {
    bool abre = true;
    int aperturas = 0;
    std::set<std::string> fallan;
    std::set<std::string> explotan;
    std::string respuesta = "Z DATA";
    std::string para_buffer = "  REPORTE Z 12  ";
    std::vector<std::pair<std::string, Lineas>> llamadas;

    bool f_abrirpuerto() override {
        ++aperturas;
        return abre;
    }
    void f_cerrarpuerto() override {}
    bool llama(const std::string& op, const Lineas& args, std::string& buffer) override {
        llamadas.emplace_back(op, args);
        if (op == "UploadReportDin") buffer.replace(0, para_buffer.size(), para_buffer);
        if (op == "Explota" || explotan.count(op))
            throw std::runtime_error("fallo de la biblioteca");
        return !fallan.count(op);
    }
    std::string ultimo() override { return respuesta; }
    // The printer's answer to an operation, where a test gives one.
    std::map<std::string, Contestacion> contestaciones;
    int anulaciones = 0;
    Contestacion contesta(const std::string& op, const Lineas& args, std::string& buffer) override {
        bool hecha = llama(op, args, buffer);
        auto c = contestaciones.find(op);
        if (c != contestaciones.end()) return c->second;
        return hecha ? Contestacion{Veredicto::aceptada, "OK"}
                     : Contestacion{Veredicto::rechazada, "no disponible"};
    }
    std::optional<Contestacion> cancela() override {
        ++anulaciones;
        return Contestacion{Veredicto::aceptada, "OK"};
    }
    bool interrumpida() const override { return callada; }
    bool callada = false;
    Lineas operaciones() const {
        Lineas r;
        for (const auto& l : llamadas) r.push_back(l.first);
        return r;
    }
};

struct PantallaGrabada : Pantalla {
    std::string su_titulo;
    Lineas estados, contadores, notas, ayudas;
    std::vector<Tira> tiras;
    void titulo(const std::string& t) override { su_titulo = t; }
    void estado(const std::string& t) override { estados.push_back(t); }
    void contador(const std::string& t) override { contadores.push_back(t); }
    void ayuda(const std::string& t) override { ayudas.push_back(t); }
    void tira(const Tira& l) override { tiras.push_back(l); }
    void anota(const std::string& t) override { notas.push_back(t); }
};

class Motor : public ::testing::Test {
  protected:
    void SetUp() override {
        raiz = fs::temp_directory_path() /
               ("tarvesk-motor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(raiz);
        fs::create_directories(raiz);
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.zudat = raiz.string() + "/datos/";
        e.c_modelo = "1";
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    }
    void TearDown() override {
        t.cierra_todas();
        fs::remove_all(raiz);
    }

    void carga(const Lineas& lineas) {
        ASSERT_TRUE(t.abrir("fiscal"));
        for (const auto& l : lineas) ASSERT_TRUE(t.actual().agrega({{"linea", l}}));
    }
    // A document file in the watched folder, picked up as the monitor does.
    fs::path documento(const std::string& texto) {
        fs::path p = raiz / "factura.txt";
        std::ofstream(p, std::ios::binary) << texto;
        e.c_arimprimir = p.string();
        std::string error;
        EXPECT_TRUE(importa_fiscal(t, p, error)) << error;
        return p;
    }
    Lineas tabla(const char* nombre, const char* campo) {
        Lineas r;
        EXPECT_TRUE(t.abrir(nombre));
        t.actual().recorre([&](dbf::Tabla& x) {
            r.push_back(recorta_der(x.texto(campo)));
            return true;
        });
        return r;
    }
    void fija_contador(const std::string& zeta) {
        ASSERT_TRUE(t.abrir("contador"));
        if (!t.actual().primero()) {
            ASSERT_TRUE(t.actual().agrega());
        }
        ASSERT_TRUE(t.actual().reemplaza("zeta", zeta));
        ASSERT_TRUE(t.abrir("ximpresora"));
        if (!t.actual().primero()) {
            ASSERT_TRUE(t.actual().agrega());
        }
        ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{}));
    }
    dbf::FechaHora fecha_z() {
        EXPECT_TRUE(t.abrir("ximpresora"));
        t.actual().primero();
        return t.actual().fecha_hora("fecha");
    }
    void imprime() {
        MotorImpresion run(e, t, s, reloj, p);
        run.imprime();
        corrida = run.corrida();
    }

    fs::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};
    SesionGrabada s;
    PantallaGrabada p;
    Corrida corrida;
};

TEST_F(Motor, ImportarReemplazaLasLineasPreviasYCortaLasLargas) {
    carga({"<REPORTE-X>", "<FIN>"});
    std::string larga = "<RENGLON><DESCRIPCION " + std::string(230, 'X') + ">";
    fs::path p = raiz / "doc.txt";
    std::ofstream(p, std::ios::binary) << "<FACTURA><RAZON MU\xD1OZ>\r\n"
                                       << larga << "\r\n<FIN>\r\n";
    std::string error;
    ASSERT_TRUE(importa_fiscal(t, p, error)) << error;
    EXPECT_EQ(tabla("fiscal", "linea"),
              (Lineas{"<FACTURA><RAZON MU\xD1OZ>", larga.substr(0, 200), "<FIN>"}));
    EXPECT_EQ(t.actual().cuenta(), 5u);  // the earlier rows stay in the file, deleted
    EXPECT_FALSE(importa_fiscal(t, raiz / "no-existe.txt", error));
    EXPECT_NE(error.find("Error de lectura"), std::string::npos);
}

TEST_F(Motor, FacturaSeImprimeRegistraCopiaYBorra) {
    ASSERT_TRUE(t.crea("u_devolucion", campos_de("u_devolucion")));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<DEVOLUCION><RAZON VIEJA>"}}));
    ASSERT_TRUE(t.crea("u_factura", campos_de("u_factura")));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<FACTURA><RAZON VIEJA>"}}));
    t.cierra_todas();
    Lineas doc = {"<factura><razon ana><rif v-1>", "nota del programa",
                  "<renglon><descripcion pan><cantidad 2><monto 1.50>", "<fin>"};
    fs::path archivo = documento(
        "<factura><razon ana><rif v-1>\r\nnota del programa\r\n"
        "<renglon><descripcion pan><cantidad 2><monto 1.50>\r\n<fin>\r\n");
    imprime();

    EXPECT_EQ(p.su_titulo, "Documento...");  // the raw lines hold "<factura>", not "<FACTURA>"
    EXPECT_EQ(s.operaciones(), (Lineas{"PFabrefiscal", "PFrenglon", "PFtotal"}));
    EXPECT_EQ(p.estados, (Lineas{"Obteniendo Zetas", "Generando...", "Conectando...",
                                 "Trabajando...", "Finalizado"}));
    EXPECT_EQ(p.contadores, (Lineas{"00/00", "01/03", "01/03", "02/03", "03/03"}));
    EXPECT_FALSE(fs::exists(archivo));
    EXPECT_TRUE(e.c_arimprimir.empty());
    EXPECT_TRUE(e.swimpreso);
    EXPECT_EQ(tabla("u_factura", "linea"), doc);
    EXPECT_EQ(tabla("u_devolucion", "linea"), Lineas{"<DEVOLUCION><RAZON VIEJA>"});
    EXPECT_EQ(tabla("rreporte", "linea"), doc);
    EXPECT_EQ(tabla("salida", "linea"),
              (Lineas{"PFabrefiscal(\"ANA\", \"V-1\")",
                      "PFrenglon(\"PAN\", \"2.000\", \"1.50\", \"1\")", "PFtotal()"}));
    EXPECT_EQ(tabla("salida", "imprime")[0], "FACTURA\rANA\rV-1");
    EXPECT_EQ(tabla("salida", "recibe")[2], "<FIN>");
    EXPECT_TRUE(p.tiras.back() == Tira{});  // cleared at the end

    // salida is the last run's only, also when it is shorter.
    documento("<factura><razon ana><rif v-1>\r\n<fin>\r\n");
    imprime();
    EXPECT_EQ(tabla("salida", "linea"), (Lineas{"PFabrefiscal(\"ANA\", \"V-1\")", "PFtotal()"}));
}

// A file that would become no row, the report and its closing on one line
// included, is refused: nothing opens, the file stays, nothing is logged.
TEST_F(Motor, ArchivoSinOrdenesSeRechaza) {
    struct Caso {
        const char* texto;
        const char* motivo;
    };
    for (const Caso& c : {Caso{"solo una nota\r\n<FIN>\r\n", "ninguna orden"},
                          Caso{"<REPORTE-Z><FIN>\r\n", "en la misma l\xednea"}}) {
        fs::path archivo = documento(c.texto);
        MotorImpresion run(e, t, s, reloj, p);
        run.imprime();
        EXPECT_EQ(s.aperturas, 0) << c.texto;
        EXPECT_EQ(p.estados.back(), "Documento rechazado");
        ASSERT_EQ(run.verificacion().rechazos.size(), 1u) << c.texto;
        EXPECT_NE(run.verificacion().rechazos[0].motivo.find(c.motivo), std::string::npos)
            << run.verificacion().rechazos[0].motivo;
        EXPECT_NE(p.notas.back().find(c.motivo), std::string::npos) << p.notas.back();
        EXPECT_TRUE(fs::exists(archivo));
        EXPECT_TRUE(tabla("rreporte", "linea").empty());
    }
}

TEST_F(Motor, CorridaZAvanzaElContadorYFechaLaXNo) {
    fija_contador("0099");
    carga({"<REPORTE-X>"});
    imprime();
    EXPECT_EQ(p.su_titulo, "REPORTE-X");
    EXPECT_EQ(tabla("contador", "zeta"), Lineas{"0099"});
    EXPECT_TRUE(fecha_z().vacia());

    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    carga({"<REPORTE-Z>"});
    auto antes = dbf::fecha_hora_local(reloj.ahora());
    imprime();
    EXPECT_TRUE(corrida.swrepoz);
    EXPECT_EQ(s.operaciones(), (Lineas{"PFrepx", "PFrepz"}));
    EXPECT_EQ(tabla("contador", "zeta"), Lineas{"0100"});
    EXPECT_GE(fecha_z(), antes);  // stamped during the run
    EXPECT_LE(fecha_z(), dbf::fecha_hora_local(reloj.ahora()));
}

TEST_F(Motor, CorridaInterrumpidaNoCopiaNiAvanzaLaZ) {
    fija_contador("0099");
    ASSERT_TRUE(t.crea("u_factura", campos_de("u_factura")));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<FACTURA><RAZON VIEJA>"}}));
    t.cierra_todas();
    s.callada = true;
    carga({"<FACTURA><RAZON ANA><RIF V-1>", "<REPORTE-Z>", "<FIN>"});
    imprime();
    EXPECT_EQ(p.estados.back(), "Impresi\xf3n interrumpida");
    EXPECT_EQ(tabla("u_factura", "linea"), Lineas{"<FACTURA><RAZON VIEJA>"});
    EXPECT_EQ(tabla("contador", "zeta"), Lineas{"0099"});
    EXPECT_TRUE(fecha_z().vacia());
}

TEST_F(Motor, CorridaDeReporteNoTocaElDocumentoEnEspera) {
    fs::path espera = raiz / "factura.txt";
    std::ofstream(espera, std::ios::binary) << "<FACTURA>\r\n<FIN>\r\n";
    carga({"<REPORTE-X>"});
    imprime();
    EXPECT_EQ(s.operaciones(), Lineas{"PFrepx"});
    EXPECT_TRUE(fs::exists(espera));
    EXPECT_EQ(tabla("rreporte", "linea"), Lineas{"<REPORTE-X>"});
}

TEST_F(Motor, TiraAvanzaUnaVezPorLineaMostradaConSuPausa) {
    carga({"<FACTURA><RAZON ANA><RIF V-1>", "<FIN>"});
    std::vector<std::pair<std::size_t, std::chrono::milliseconds>>
        pasos;  // strips seen at each wait
    reloj.al_esperar = [&](std::chrono::milliseconds ms) {
        pasos.emplace_back(p.tiras.size(), ms);
    };
    MotorImpresion run(e, t, s, reloj, p);
    run.abre();
    run.corre();
    ASSERT_GE(p.tiras.size(), 3u);
    EXPECT_EQ(p.tiras[0][0], "FACTURA");
    EXPECT_EQ(p.tiras[2][0], "V-1");
    EXPECT_EQ(p.tiras[2][1], "ANA");
    EXPECT_EQ(p.tiras[2][2], "FACTURA");
    // Conectando, the first counter, then one 200 ms pause after each of the three moves
    // and the total's one, then 33 blank lines at 50 ms each.
    ASSERT_EQ(pasos.size(), 2u + 4u + lineas_tira);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pasos[2 + i].first, i + 1);
        EXPECT_EQ(pasos[2 + i].second, 200ms);
    }
    EXPECT_EQ(pasos.back().second, 50ms);
    EXPECT_EQ(reloj.esperado, 200ms * 6 + 50ms * 33);
    EXPECT_TRUE(run.tira() == Tira{});
}

// A window nobody sees is not handed the strip, yet the run's strip moves
// just as a watched one's, past a full turn of its lines.
TEST_F(Motor, TiraQueNadieVeAvanzaIgual) {
    PantallaMuda muda;
    MotorImpresion vista(e, t, s, reloj, p), sola(e, t, s, reloj, muda);
    vista.sin_pausas(true);
    sola.sin_pausas(true);
    vista.abre();
    sola.abre();
    std::size_t movidas = 0;
    for (int i = 0; i < 40; ++i) {
        std::string texto =
            "L" + std::to_string(i) + (i % 3 ? "" : "\r\nsegunda de " + std::to_string(i));
        vista.simulando(texto);
        sola.simulando(texto);
        movidas += i % 3 ? 1 : 2;
        ASSERT_EQ(p.tiras.size(), movidas);
        EXPECT_TRUE(sola.tira() == p.tiras.back()) << i;
        EXPECT_TRUE(sola.tira() == vista.tira()) << i;
    }
    EXPECT_EQ(sola.tira()[0], "segunda de 39");  // line 1 is the last one shown
    EXPECT_EQ(sola.tira()[1], "L39");
    EXPECT_EQ(sola.tira()[lineas_tira - 1], "segunda de 15");
}

// The strip of a run nobody watches, looked at while the rows go (at each
// counter, or seldom, after more rows than the strip has lines), is the one
// a watched run shows at the same moment.
TEST_F(Motor, TiraQueNadieVeEsLaMismaCuandoSeMira) {
    struct Caso {
        int renglones;
        std::size_t cada;  // counters between two looks
    } casos[] = {{1, 1}, {40, 40}};
    for (const auto& c : casos) {
        Lineas doc = {"<FACTURA><RAZON ANA><RIF V-1>"};
        for (int i = 1; i <= c.renglones; ++i)
            doc.push_back("<RENGLON><DESCRIPCION PAN" + std::to_string(i) +
                          "><CANTIDAD 2><MONTO 1.50>");
        doc.push_back("<FIN>");
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        carga(doc);
        struct Mira {
            const MotorImpresion* run = nullptr;
            std::size_t cada = 1, contadores = 0;
            std::vector<Tira> vistas;
            void mira() {
                if (run && ++contadores % cada == 0) vistas.push_back(run->tira());
            }
        };
        struct MiraMuda : PantallaMuda, Mira {
            void contador(const std::string&) override { mira(); }
        } muda;
        struct MiraVista : PantallaGrabada, Mira {
            void contador(const std::string&) override { mira(); }
        } vista;
        MotorImpresion sola(e, t, s, reloj, muda), vigilada(e, t, s, reloj, vista);
        muda.run = &sola;
        vista.run = &vigilada;
        muda.cada = vista.cada = c.cada;
        for (auto* run : {&sola, &vigilada}) {
            run->sin_pausas(true);
            run->imprime();
        }
        ASSERT_GE(muda.vistas.size(), c.cada == 1 ? 4u : 1u) << c.renglones;
        EXPECT_TRUE(muda.vistas == vista.vistas) << c.renglones;
        if (c.cada == 1) {
            // the counter comes before the move
            EXPECT_EQ(muda.vistas.back()[0], "PAN1-2.000-1.50");
            EXPECT_EQ(muda.vistas.back()[1], "V-1");
        } else {
            EXPECT_EQ(muda.vistas.back()[0], "PAN36-2.000-1.50");
        }
        EXPECT_TRUE(sola.tira() == Tira{});
    }
}

// Every row's answer decides how the document ends: a refused comment is
// only noted, a refused fiscal row stops it (and cancels what was opened), a
// printer that stops answering keeps it for the next tick or the operator.
TEST_F(Motor, CadaRespuestaDecideComoTerminaElDocumento) {
    const Contestacion rechazo{Veredicto::rechazada, "ER"};
    const Contestacion callada{Veredicto::sin_impresora, "TO"};
    struct Caso {
        const char* nombre;
        const char* op;
        Contestacion respuesta;
        Lineas enviadas;
        std::optional<EstadoDoc> estado;
        const char* mensaje;
        int anulaciones;
        bool registrado;
    } casos[] = {
        {"comentario",
         "PFTfiscal",
         rechazo,
         {"PFabrefiscal", "PFTfiscal", "PFrenglon", "PFrenglon", "PFtotal"},
         EstadoDoc::impreso_con_avisos,
         "Finalizado con avisos",
         0,
         true},
        {"renglon",
         "PFrenglon",
         rechazo,
         {"PFabrefiscal", "PFTfiscal", "PFrenglon"},
         EstadoDoc::incompleto,
         "Documento incompleto",
         1,
         false},
        {"apertura",
         "PFabrefiscal",
         rechazo,
         {"PFabrefiscal"},
         EstadoDoc::incompleto,
         "Documento incompleto",
         0,
         false},
        {"sin impresora",
         "PFabrefiscal",
         callada,
         {"PFabrefiscal"},
         std::nullopt,
         "Impresora no disponible",
         0,
         false},
        {"callada a medias",
         "PFrenglon",
         callada,
         {"PFabrefiscal", "PFTfiscal", "PFrenglon"},
         EstadoDoc::interrumpido,
         "Impresi\xf3n interrumpida",
         0,
         false},
        {"todo bien",
         "",
         rechazo,
         {"PFabrefiscal", "PFTfiscal", "PFrenglon", "PFrenglon", "PFtotal"},
         EstadoDoc::impreso,
         "Finalizado",
         0,
         true},
    };
    const std::string texto =
        "<FACTURA><RAZON A><RIF B>\r\n<INFORMACION HOLA>\r\n"
        "<RENGLON><DESCRIPCION X><CANTIDAD 1><MONTO 1.00>\r\n"
        "<RENGLON><DESCRIPCION Y><CANTIDAD 1><MONTO 1.00>\r\n<FIN>\r\n";
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(t.crea("rreporte", campos_de("rreporte")));
        s = SesionGrabada{};
        if (*c.op) s.contestaciones[c.op] = c.respuesta;
        fs::path archivo = documento(texto);
        MotorImpresion run(e, t, s, reloj, p);
        run.imprime();
        EXPECT_EQ(s.operaciones(), c.enviadas);
        EXPECT_EQ(run.resultado().estado, c.estado);
        EXPECT_EQ(run.resultado().mensaje, c.mensaje);
        EXPECT_EQ(p.estados.back(), c.mensaje);
        EXPECT_EQ(s.anulaciones, c.anulaciones);
        EXPECT_EQ(run.resultado().cancelado, c.anulaciones == 1);
        EXPECT_EQ(fs::exists(archivo), !c.registrado);
        EXPECT_EQ(tabla("rreporte", "linea").size(), c.registrado ? 5u : 0u);
        if (c.estado == EstadoDoc::impreso_con_avisos) {
            ASSERT_EQ(run.resultado().avisos.size(), 1u);
            EXPECT_EQ(run.resultado().avisos[0].linea, 2u);
            EXPECT_EQ(run.resultado().avisos[0].texto, "<INFORMACION HOLA>");
        }
        if (c.estado == EstadoDoc::incompleto) {
            ASSERT_EQ(run.resultado().rechazos.size(), 1u);
            EXPECT_NE(run.resultado().rechazos[0].motivo.find("(ER)"), std::string::npos);
        }
    }
}

TEST_F(Motor, UnaBibliotecaQueLanzaRechazaLaFila) {
    e.c_modelo = "2";
    carga({"<REPORTE-X>"});
    s.explotan = {"SendCmd"};
    MotorImpresion run(e, t, s, reloj, p);
    run.abre();
    run.corre();
    EXPECT_EQ(s.operaciones(), Lineas{"SendCmd"});
    EXPECT_EQ(run.resultado().estado, EstadoDoc::incompleto);
    ASSERT_EQ(run.resultado().rechazos.size(), 1u);
    EXPECT_NE(run.resultado().rechazos[0].motivo.find("fallo de la biblioteca"), std::string::npos);
}

TEST_F(Motor, FallaDelPuertoGuardaElArchivoYSoloRegistraLoImpreso) {
    fija_contador("0007");
    s.abre = false;
    std::string texto = "<FACTURA><RAZON A><RIF B>\r\n<FIN>\r\n";
    fs::path archivo = documento(texto);
    imprime();
    EXPECT_EQ(p.estados.back(), "Error de Puerto");
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_TRUE(fs::exists(archivo));
    EXPECT_TRUE(e.c_arimprimir.empty());
    EXPECT_TRUE(tabla("rreporte", "linea").empty());
    EXPECT_FALSE(fs::exists(raiz / "u_factura.dbf"));

    // The next poll finds the file again once the printer answers.
    s.abre = true;
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    documento(texto);
    imprime();
    EXPECT_EQ(s.operaciones(), (Lineas{"PFabrefiscal", "PFtotal"}));
    EXPECT_FALSE(fs::exists(archivo));
    EXPECT_EQ(tabla("rreporte", "linea"), (Lineas{"<FACTURA><RAZON A><RIF B>", "<FIN>"}));
}

TEST_F(Motor, FamiliaDesconocidaSeRechazaAntesDeConectar) {
    e.c_modelo = "7";
    fs::path archivo = documento("<FACTURA><RAZON A><RIF B>\r\n<RENGLON><MONTO 1.00>\r\n<FIN>\r\n");
    imprime();
    EXPECT_EQ(s.aperturas, 0);
    EXPECT_TRUE(s.llamadas.empty());
    EXPECT_EQ(p.estados.back(), "Documento rechazado");
    ASSERT_FALSE(p.notas.empty());
    EXPECT_NE(p.notas.back().find("\"7\" no es una familia conocida"), std::string::npos);
    EXPECT_TRUE(fs::exists(archivo));
    EXPECT_TRUE(tabla("rreporte", "linea").empty());
}

// A report that never reached the printer did not happen: it is not logged.
TEST_F(Motor, FallaDelPuertoEnUnReporteNoRegistra) {
    s.abre = false;
    fija_contador("0099");
    carga({"<REPORTE-Z>"});
    imprime();
    EXPECT_TRUE(tabla("rreporte", "linea").empty());
    EXPECT_EQ(tabla("contador", "zeta"), Lineas{"0099"});
}

TEST_F(Motor, DocumentoQueNoSeBorraSeRegistraNoSeIgnora) {
    fs::create_directories(raiz / "atascado" / "dentro");  // a non-empty folder cannot be removed
    e.c_arimprimir = (raiz / "atascado").string();
    carga({"<REPORTE-X>", "<FIN>"});
    imprime();
    ASSERT_EQ(p.notas.size(), 1u);
    EXPECT_NE(p.notas[0].find("No se pudo borrar"), std::string::npos) << p.notas[0];
    EXPECT_EQ(tabla("rreporte", "linea"), (Lineas{"<REPORTE-X>", "<FIN>"}));
}

TEST_F(Motor, CanceladoAntesDeLaCorridaBorraYRegistra) {
    fs::path archivo = documento("<FACTURA>\r\n<FIN>\r\n");
    MotorImpresion run(e, t, s, reloj, p);
    run.abre();
    run.cierra();
    EXPECT_EQ(s.aperturas, 0);
    EXPECT_FALSE(run.impreso());  // whoever reports on it must not call it printed
    EXPECT_FALSE(run.resultado().estado.has_value());
    EXPECT_FALSE(fs::exists(archivo));
    EXPECT_EQ(tabla("rreporte", "linea"), (Lineas{"<FACTURA>", "<FIN>"}));
}

TEST_F(Motor, RespuestasDeMemoriaZQuedanEnLaCarpetaDeTrabajo) {
    // Longer than the new answer: written over, nothing of it may remain.
    std::ofstream(raiz / "z0012.txt") << "viejo, mucho m\xe1s largo que la respuesta nueva";
    e.c_modelo = "2";
    carga({"<MEMORIA-ZETA / NUMERO><DESDE 000012><HASTA 000012><ARCHIVO-SALIDA z0012.txt>",
           "<MEMORIA-ZETA / NUMERO><DESDE 000013><HASTA 000013><ARCHIVO-SALIDA ../z0013.txt>"});
    imprime();
    ASSERT_EQ(s.llamadas.size(), 1u);
    EXPECT_EQ(s.llamadas[0].second, Lineas{"U3A000012000012"});
    EXPECT_EQ(lee_archivo(raiz / "z0012.txt"), "REPORTE Z 12");  // trimmed, replacing the old one
    EXPECT_FALSE(fs::exists(raiz / "Z0012.TXT"));
    EXPECT_FALSE(fs::exists(raiz.parent_path() / "Z0013.TXT"));
    ASSERT_EQ(p.notas.size(), 1u);
    EXPECT_NE(p.notas[0].find("../Z0013.TXT"), std::string::npos);

    e.c_modelo = "1";
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    carga({"<MEMORIA-ZETA / NUMERO><DESDE 0014><HASTA 0014><ARCHIVO-SALIDA Z0014.TXT>"});
    imprime();
    EXPECT_EQ(lee_archivo(raiz / "Z0014.TXT"), "Z DATA");
}

// The installation's `tarvesk` link points at the program: an answer named
// like it must not write through the link.
TEST_F(Motor, RespuestaDeMemoriaZNuncaEscribeAtravesDeUnEnlace) {
    std::ofstream(raiz / "programa") << "BINARIO";
    fs::create_symlink(raiz / "programa", raiz / "tarvesk");
    e.c_modelo = "1";
    carga({"<MEMORIA-ZETA / NUMERO><DESDE 0014><HASTA 0014><ARCHIVO-SALIDA tarvesk>"});
    imprime();
    EXPECT_EQ(lee_archivo(raiz / "programa"), "BINARIO");
    ASSERT_FALSE(p.notas.empty());
    EXPECT_NE(p.notas.back().find("no se pudo grabar"), std::string::npos) << p.notas.back();
}

// A pipe where an answer goes has nobody reading it: the row is left out and
// told, and the run goes on instead of waiting for a reader forever.
TEST_F(Motor, RespuestaDeMemoriaZNoEsperaPorUnaTuberia) {
    ASSERT_EQ(::mkfifo((raiz / "Z0014.TXT").c_str(), 0644), 0);
    e.c_modelo = "1";
    carga({"<MEMORIA-ZETA / NUMERO><DESDE 0014><HASTA 0014><ARCHIVO-SALIDA Z0014.TXT>",
           "<MEMORIA-ZETA / NUMERO><DESDE 0015><HASTA 0015><ARCHIVO-SALIDA Z0015.TXT>"});
    ::alarm(60);  // a run stuck on opening the pipe ends the test here
    imprime();
    ::alarm(0);
    EXPECT_EQ(lee_archivo(raiz / "Z0015.TXT"), "Z DATA");
    EXPECT_TRUE(fs::is_fifo(raiz / "Z0014.TXT"));
    ASSERT_FALSE(p.notas.empty());
    EXPECT_NE(p.notas[0].find("no se pudo grabar Z0014.TXT"), std::string::npos) << p.notas[0];
}

// A reading that keeps its answers: the files are written as without it, an
// answer that cannot be written is the row left out, told once the run has
// them all, and only what reached the disk is handed on.
TEST_F(Motor, RespuestasEntregadasSoloLasQueSeGrabaron) {
    fs::create_directory(raiz / "Z0015.TXT");  // where no file can be written
    e.c_modelo = "1";
    carga({"<MEMORIA-ZETA / NUMERO><DESDE 0014><HASTA 0014><ARCHIVO-SALIDA Z0014.TXT>",
           "<MEMORIA-ZETA / NUMERO><DESDE 0015><HASTA 0015><ARCHIVO-SALIDA Z0015.TXT>",
           "<MEMORIA-ZETA / NUMERO><DESDE 0016><HASTA 0016><ARCHIVO-SALIDA Z0016.TXT>"});
    GrabadoraRespuestas g;
    MotorImpresion run(e, t, s, reloj, p);
    run.graba_con(&g);
    run.imprime();
    EXPECT_EQ(s.operaciones(), (Lineas{"PFcomando", "PFcomando", "PFcomando"}));
    EXPECT_EQ(lee_archivo(raiz / "Z0014.TXT"), "Z DATA");
    EXPECT_EQ(lee_archivo(raiz / "Z0016.TXT"), "Z DATA");
    ASSERT_EQ(p.notas.size(), 2u);
    EXPECT_EQ(p.notas[0].rfind("Fila 4 omitida", 0), 0u) << p.notas[0];
    EXPECT_NE(p.notas[0].find("no se pudo grabar Z0015.TXT"), std::string::npos) << p.notas[0];
    EXPECT_EQ(run.resultado().estado, EstadoDoc::impreso_con_avisos);
    ASSERT_EQ(run.resultado().avisos.size(), 1u);
    EXPECT_EQ(run.resultado().avisos[0].linea, 2u);

    auto hechas = g.toma();
    EXPECT_EQ(hechas.textos, (std::unordered_map<std::string, std::string>{
                                 {"Z0014.TXT", "Z DATA"}, {"Z0016.TXT", "Z DATA"}}));
    EXPECT_EQ(hechas.fallidas, std::unordered_set<std::string>{"Z0015.TXT"});
    EXPECT_TRUE(g.toma().textos.empty());  // handed over once
}

TEST_F(Motor, TituloDeLaUltimaMarcaEncontrada) {
    struct Caso {
        Lineas lineas;
        const char* titulo;
    } casos[] = {
        {{"<FACTURA>", "<FIN>"}, "FACTURA"},
        {{"<DEVOLUCION>"}, "DEVOLUCION"},
        {{"<REPORTE-Z>", "<FACTURA>"}, "REPORTE-Z"},
        {{"<ZETA / FECHA><DESDE 010120>"}, "ZETA / FECHA"},
        {{"<ZETA / NUMERO><DESDE 0001>"}, "ZETA / NUMERO"},
        {{"<MEMORIA-ZETA / NUMERO>"}, "Documento..."},
        {{"total <FIN> <<REPORTE-X>"}, "REPORTE-X"},          // after other '<' of the line
        {{"<ZETA / DESDE", "hasta FECHA>"}, "ZETA / FECHA"},  // each line holds a part
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        carga(c.lineas);
        MotorImpresion run(e, t, s, reloj, p);
        run.abre();
        EXPECT_EQ(p.su_titulo, c.titulo) << c.lineas[0];
    }
}

}  // namespace
}  // namespace tarvesk

namespace tarvesk {
namespace {

// Without display pauses the run waits for nothing, and the printer, the
// strip, the counter and the tables see exactly what a watched run gives them.
TEST_F(Motor, SinPausasEnviaYMuestraLoMismo) {
    const Lineas doc = {"<FACTURA><RAZON ANA><RIF V-1>",
                        "<RENGLON><DESCRIPCION PAN><CANTIDAD 2><MONTO 1.50>", "<FIN>"};
    struct Vista {
        std::vector<std::pair<std::string, Lineas>> llamadas;
        Lineas estados, contadores, salida, log;
        std::vector<Tira> tiras;
        std::chrono::milliseconds esperado;
    };
    auto corre = [&](bool sin_pausas) {
        s.llamadas.clear();
        p = PantallaGrabada{};
        reloj.esperado = 0ms;
        EXPECT_TRUE(t.crea("fiscal", campos_de("fiscal")));
        carga(doc);
        MotorImpresion run(e, t, s, reloj, p);
        run.sin_pausas(sin_pausas);
        run.imprime();
        return Vista{s.llamadas,
                     p.estados,
                     p.contadores,
                     tabla("salida", "linea"),
                     tabla("rreporte", "linea"),
                     p.tiras,
                     reloj.esperado};
    };
    Vista vigilada = corre(false), sola = corre(true);
    EXPECT_GT(vigilada.esperado, 1s);
    EXPECT_EQ(sola.esperado, 0ms);
    EXPECT_FALSE(sola.llamadas.empty());
    EXPECT_EQ(sola.llamadas, vigilada.llamadas);
    EXPECT_EQ(sola.estados, vigilada.estados);
    EXPECT_EQ(sola.contadores, vigilada.contadores);
    EXPECT_EQ(sola.salida, vigilada.salida);
    EXPECT_TRUE(sola.tiras == vigilada.tiras);
    EXPECT_EQ(sola.log.size(), 2 * doc.size());  // each run logged its lines once
}

// An unpaused imprime() reads fiscal once for all its steps; the same run
// driven step by step afterwards, as the window drives it, reads the table
// as it is then.
TEST_F(Motor, PasosSueltosLeenFiscalDeNuevo) {
    carga({"<REPORTE-X>"});
    MotorImpresion run(e, t, s, reloj, p);
    run.sin_pausas(true);
    run.imprime();
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    carga({"<REPORTE-Z>"});
    run.abre();
    EXPECT_EQ(p.su_titulo, "REPORTE-Z");
    run.corre();
    run.cierra();
    EXPECT_EQ(s.operaciones(), (Lineas{"PFrepx", "PFrepz"}));
    EXPECT_EQ(tabla("rreporte", "linea"), (Lineas{"<REPORTE-X>", "<REPORTE-Z>"}));
}

}  // namespace
}  // namespace tarvesk
