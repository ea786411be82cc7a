// The form for documents that need the operator, against a Dornix printer on
// 127.0.0.1: what it shows of each document (the refused lines whole), and
// its decisions carried out on the printer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <map>

#include "../../cli/ejecuta.h"
#include "../../startup/ui/banco.h"
#include "../../uikit/ui/pantalla.h"
#include "modales.h"
#include "monitor/espera_factura.h"
#include "monitor/ui/documentos.h"
#include "monitor/ui/inicio.h"
#include "monitor/verifica.h"
#include "printing/documento.h"
#include "printing/familia.h"
#include "puerto_tcp.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The cells of a table, row by row, "a|b|c".
QStringList filas(QTableWidget* t) {
    QStringList r;
    for (int f = 0; f < t->rowCount(); ++f) {
        QStringList c;
        for (int k = 0; k < t->columnCount(); ++k)
            c << (t->item(f, k) ? t->item(f, k)->text() : "");
        r << c.join("|");
    }
    return r;
}

// The form's picture once the window manager has placed it and given it the
// focus: a picture taken before catches the desktop beside it.
void retrata(QWidget* f, const std::string& nombre) {
    if (con_gestor_de_ventanas()) {
        QPoint antes(-1, -1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QTest::qWait(30);
                const QPoint ahora = f->pos();
                const bool quieta = f->isActiveWindow() && ahora == antes;
                antes = ahora;
                return quieta;
            },
            10000))
            << nombre;
    }
    guarda_pantalla(f, nombre.c_str());
}

// A station whose printer is the Dornix simulator, in this process, and a
// monitor over it as the main window has one.
struct Estacion : Instalacion {
    Estacion() : sim(ajustes(c / "sim")), tcp(sim) {
        ajusta("xcontrol", {{"rif", "J-31234567-8"}, {"nombre", "Comercial Prueba"}});
        ajusta("xsistema", {{"archifis", "entrada/*.txt"}, {"colaimpre", 2LL}, {"tiempo", 1LL}});
        ajusta("ximpresora", {{"modelo", "3"},
                              {"tipo", "2"},
                              {"ip", "127.0.0.1"},
                              {"puerta", std::to_string(tcp.puerto())}});
        fs::create_directories(c / "entrada");
        carga();
        sesion = vincula(b.estado, b.avisos, TARVESK_BANCO);
        if (sesion && !verifica_impresora(b.estado, *sesion, b.reloj, b.avisos).identidad)
            sesion.reset();
        if (sesion)
            monitor = std::make_unique<Monitor>(b.estado, t, *sesion, b.reloj, b.avisos, muda);
    }
    static dornix::Ajustes ajustes(const fs::path& carpeta) {
        fs::create_directories(carpeta);
        dornix::Ajustes a;
        a.carpeta = carpeta;
        return a;
    }
    dornix::Simulador sim;
    dornix::SimTcp tcp;
    PantallaMuda muda;
    std::unique_ptr<SesionImpresora> sesion;
    std::unique_ptr<Monitor> monitor;
};

// A refused file and an invoice whose first item the printer refuses: the
// form shows each one's lines with their number, text and reason, whole at
// any scale.
TEST(Documentos, LineasRechazadasEnterasConSuNumeroYSuMotivo) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construida";
    Estacion p;
    ASSERT_TRUE(p.monitor) << "la impresora no respondió";
    // The printer turns down every item line.
    p.sim.con_impresora([](dornix::Impresora& i) {
        i.registra('B', [](dornix::Impresora& imp, const dornix::Orden&) {
            return imp.error(dornix::kCampoInvalido);
        });
        return 0;
    });
    std::ofstream(p.c / "entrada/a_pedido.txt", std::ios::binary)
        << "<FACTURA><RIF V-12345678-9><RAZON Bodega Central>\r\n"
           "<RENGLON><DESCRIPCION Queso blanco llanero por kilo><CANTIDAD 1,5><MONTO 4.2O>\r\n"
           "<RENGLON><DESCRIPCION Caf\xE9 molido><CANTIDAD X><MONTO 3.00>\r\n<FIN>\r\n";
    fs::copy_file(fs::path(TARVESK_FUENTES) / "examples/factura.txt", p.c / "entrada/factura.txt");
    ASSERT_EQ(p.monitor->tick(), Tic::rechazado);
    ASSERT_EQ(p.monitor->tick(), Tic::incompleto);

    documentos_pendientes f(p.b.kit, *p.monitor);
    f.show();
    auto* lista = hijo<QTableWidget>(&f, "lista");
    auto* rechazadas = hijo<QTableWidget>(&f, "rechazadas");
    ASSERT_TRUE(lista && rechazadas);
    ASSERT_EQ(lista->rowCount(), 2);
    EXPECT_EQ(lista->item(0, 0)->text() + "|" + lista->item(0, 1)->text(),
              "factura.txt|Incompleto");
    EXPECT_EQ(lista->item(1, 0)->text() + "|" + lista->item(1, 1)->text(),
              "a_pedido.txt|Rechazado");

    // The invoice: the line of the refused item, with the printer's answer.
    lista->selectRow(0);
    ASSERT_TRUE(rechazadas->isVisible());
    QStringList incompleto = filas(rechazadas);
    ASSERT_EQ(incompleto.size(), 1) << incompleto.join("\n").toStdString();
    EXPECT_TRUE(incompleto[0].startsWith(
        "5|<RENGLON><DESCRIPCION PAN CAMPESINO><CANTIDAD 2><MONTO 12.50>|la impresora la rechaz"))
        << incompleto[0].toStdString();
    EXPECT_TRUE(incompleto[0].contains("04")) << incompleto[0].toStdString();
    EXPECT_EQ(textos_cortados(&f) + celdas_cortadas(&f), QStringList());
    retrata(&f, "documentos_incompleto");

    // The refused file: each refused line, in the file's order.
    lista->selectRow(1);
    QStringList rechazado = filas(rechazadas);
    ASSERT_EQ(rechazado.size(), 2) << rechazado.join("\n").toStdString();
    EXPECT_TRUE(rechazado[0].startsWith("2|<RENGLON><DESCRIPCION Queso blanco llanero por kilo>"))
        << rechazado[0].toStdString();
    EXPECT_TRUE(rechazado[0].contains("4.2O")) << rechazado[0].toStdString();
    EXPECT_TRUE(rechazado[1].startsWith("3|<RENGLON><DESCRIPCION Caf\u00e9 molido>"))
        << rechazado[1].toStdString();
    for (const auto& r : rechazado) EXPECT_FALSE(r.section('|', 2).isEmpty()) << r.toStdString();
    EXPECT_EQ(textos_cortados(&f) + celdas_cortadas(&f), QStringList());
    retrata(&f, "documentos_rechazado");

    // Nothing refused: no empty table in the way.
    lista->clearSelection();
    EXPECT_FALSE(rechazadas->isVisible());
}

// What "Abrir carpeta" asks the desktop to open, instead of a file manager.
class Abridor : public QObject {
    Q_OBJECT
  public:
    Abridor() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "abre"); }
    ~Abridor() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList abiertas;
  public slots:
    void abre(const QUrl& url) { abiertas << url.toLocalFile(); }
};

// The lines of the roll that start with `que`, and how many.
int cuenta(const std::string& rollo, const std::string& que) {
    int n = 0;
    for (auto k = rollo.find(que); k != std::string::npos; k = rollo.find(que, k + 1))
        n += k == 0 || rollo[k - 1] == '\n';
    return n;
}

// The amounts of the roll's TOTAL lines.
std::vector<std::string> totales(const std::string& rollo) {
    std::vector<std::string> r;
    for (const auto& l : lineas_de(rollo))
        if (l.starts_with("TOTAL ") && !l.starts_with("TOTAL A PAGAR"))
            r.push_back(recorta(l.substr(6)));
    return r;
}

// A station made by tarvesk-cli instalar over the dornix-sim program on
// 127.0.0.1; its `vigilar` is killed with SIGKILL at `parada` while it
// prints the document (with no `parada` it runs until the document is
// refused). The desktop program then starts over the same station.
struct TrasLaCaida {
    prueba::Carpeta raiz;
    const fs::path cola = raiz / "cola", caja = raiz / "caja", papel = raiz / "sim";
    fs::path doc = cola / "factura.txt";
    std::unique_ptr<prueba::Proceso> sim;

    void prepara(const std::string& parada, const std::string& texto) {
        for (const auto& d : {cola, caja, papel}) fs::create_directories(d);
        sim = std::make_unique<prueba::Proceso>(std::vector<std::string>{
            std::string(TARVESK_BANCO) + "/dornix-sim", "--carpeta", papel.string(), "--tcp", "0"});
        std::string puerta;
        while (puerta.empty()) {
            std::string l = sim->linea();
            if (l.empty()) break;  // it ended
            if (auto k = l.find("TCP 127.0.0.1:"); k != std::string::npos)
                puerta = l.substr(k + 14);
        }
        ASSERT_FALSE(puerta.empty()) << "el simulador no dijo su puerta";
        auto instala = prueba::ejecuta(prueba::bin("tarvesk-cli") + " instalar " + caja.string() +
                                       " --impresora dornix --ip 127.0.0.1 --puerta " + puerta +
                                       " --rif J-31234567-8 --documentos " + cola.string() +
                                       " --patron '*.txt' --cola si");
        ASSERT_EQ(instala.codigo, 0) << instala.texto;

        const fs::path salida = raiz / "vigilar.out";
        prueba::Proceso vigilar({"/bin/sh", "-c",
                                 "TARVESK_PARADA='" + parada + "' exec " +
                                     prueba::bin("tarvesk-cli") + " vigilar --carpeta " +
                                     caja.string() + " --intervalo 0.05 --sin-pausas >" +
                                     salida.string() + " 2>&1"});
        auto dice = [&](const char* que) {
            return prueba::lee_archivo(salida).find(que) != std::string::npos;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return dice("Esperando"); }, 30000))
            << prueba::lee_archivo(salida);
        std::ofstream(cola / "f.tmp", std::ios::binary) << texto;
        fs::rename(cola / "f.tmp", doc);
        if (parada.empty()) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return fs::exists(cola / "rechazados/factura.txt"); }, 30000))
                << prueba::lee_archivo(salida);
            vigilar.senal(SIGTERM);
        }
        auto st = vigilar.espera(30s);
        ASSERT_TRUE(st) << "vigilar no se detuvo en " << parada << "\n"
                        << prueba::lee_archivo(salida);
        if (!parada.empty()) {
            ASSERT_TRUE(WIFSIGNALED(*st) && WTERMSIG(*st) == SIGKILL)
                << "no se detuvo en " << parada << "\n"
                << prueba::lee_archivo(salida);
        }
    }
    std::string rollo() const { return prueba::lee_archivo(papel / "rollo.txt"); }
};

// The desktop program's main window over that station.
struct Escritorio {
    explicit Escritorio(const fs::path& caja) {
        carpetas_de(b.estado, caja);
        Inicio(b.estado, t);
        w = std::make_unique<inicio>(b.kit, t, DatosSoporte{}, nullptr, sin_formularios,
                                     vincula(b.estado, b.avisos, TARVESK_BANCO));
        w->resize(1100, 720);
    }
    // Each line of the document, and how many times the log holds it.
    std::map<std::string, int> registro() {
        std::map<std::string, int> veces;
        EXPECT_TRUE(t.abrir("rreporte"));
        t.actual().recorre([&](dbf::Tabla& x) {
            ++veces[recorta_der(x.texto("linea"))];
            return true;
        });
        return veces;
    }
    Banco b;
    Tablas t{b.estado, b.avisos, b.reloj};
    std::unique_ptr<inicio> w;
};

// One decision in the form: the button, and the operator's answer when it asks.
struct Paso {
    const char* boton;
    bool si = true;
};

struct Caso {
    const char* nombre;
    const char* parada;  // where vigilar dies; "": the document is refused
    std::vector<Paso> pasos;
    // After the decisions and the next ticks of the main window:
    const char* queda;      // the form's list ("" none), "NAME|Estado"
    int impresas;           // invoices totalled on the roll (each 627.30)
    int anuladas;           // documents left open and cancelled
    const char* archivo;    // where the document's file ends: cola, apartados, rechazados, "" none
    const char* estado;     // its answer's "estado" ("" no answer)
    const char* carpeta;    // what "Abrir carpeta" opened ("" not asked)
    const char* dice = "";  // what the form then tells of the waiting document
};

class TrasLaCaidaDesdeElFormulario : public ::testing::TestWithParam<Caso> {};

// The invoice of examples/factura.txt, left open on the printer by a
// vigilar killed after its second item, and the operator's decisions in the
// desktop program's form: each asks the printer first (concilia) and carries
// out what the core decides; the roll, the log and the answer file say the
// same.
TEST_P(TrasLaCaidaDesdeElFormulario, LaImpresoraElRegistroYLaRespuestaLoDicen) {
    const Caso& k = GetParam();
    for (const char* p : {"DN64.so", "tarvesk-cli"})
        if (!fs::exists(fs::path(TARVESK_BIN) / p)) GTEST_SKIP() << p << " no construido";
    if (!fs::exists(fs::path(TARVESK_BANCO) / "dornix-sim")) GTEST_SKIP() << "sin dornix-sim";
    const std::string factura =
        prueba::lee_archivo(fs::path(TARVESK_FUENTES) / "examples/factura.txt");
    const bool rechazo = !*k.parada;
    TrasLaCaida c;
    c.prepara(k.parada,
              rechazo ? "<FACTURA><RAZON X>\r\n<RENGLON><MONTO 1.2.3>\r\n<FIN>\r\n" : factura);
    if (HasFatalFailure()) return;
    ASSERT_EQ(totales(c.rollo()).size(), 0u) << c.rollo();

    CierraCajas cajas;  // the start tells of the waiting document first
    Escritorio e(c.caja);
    Abridor abridor;
    bool hecho = false;
    QString antes, preguntas;
    cuando_abra("documentos_pendientes", [&](QWidget* f) {
        auto* lista = hijo<QTableWidget>(f, "lista");
        ASSERT_TRUE(lista);
        ASSERT_EQ(lista->rowCount(), 1);
        antes = lista->item(0, 0)->text() + "|" + lista->item(0, 1)->text();
        EXPECT_EQ(celdas_cortadas(f), QStringList());
        retrata(f, std::string("documentos_caida_") + k.nombre);
        for (const Paso& p : k.pasos) {
            e.b.avisos.respuestas.push_back(p.si);
            auto* b = hijo<QPushButton>(f, p.boton);
            ASSERT_TRUE(b && b->isEnabled()) << p.boton;
            b->click();
        }
        for (const auto& q : e.b.avisos.preguntas) preguntas += qs(q.texto) + "\n";
        hecho = true;
    });
    e.w->gana_foco();
    avanza(e.b.reloj, 300ms);  // the check, then the form by itself
    // A file refused before this start is no news: the operator opens the
    // form from the menu.
    if (rechazo) hijo<QPushButton>(e.w.get(), "menu5")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return hecho; }, 10000));
    EXPECT_EQ(antes, rechazo ? "factura.txt|Rechazado" : "factura.txt|Interrumpido");
    // Every decision asked once, with what the printer said became of it.
    int decisiones = 0;
    for (const Paso& p : k.pasos) decisiones += std::string(p.boton) != "carpeta";
    EXPECT_EQ(static_cast<int>(e.b.avisos.preguntas.size()), decisiones) << preguntas.toStdString();
    if (decisiones) {
        EXPECT_TRUE(preguntas.contains("La impresora tiene un documento fiscal abierto"))
            << preguntas.toStdString();
    }

    // The main window's next ticks print whatever the decisions released.
    e.w->gana_foco();
    avanza(e.b.reloj, 3000ms);  // the station polls every 2 s
    QString despues = "?", detalle;
    cuando_abra("documentos_pendientes", [&](QWidget* f) {
        auto* lista = hijo<QTableWidget>(f, "lista");
        despues = lista->rowCount() ? lista->item(0, 0)->text() + "|" + lista->item(0, 1)->text()
                                    : QString();
        detalle = hijo<QPlainTextEdit>(f, "detalle")->toPlainText();
        EXPECT_EQ(celdas_cortadas(f), QStringList());
        retrata(f, std::string("documentos_caida_") + k.nombre + "_despues");
    });
    hijo<QPushButton>(e.w.get(), "menu5")->click();
    EXPECT_EQ(despues, k.queda);
    EXPECT_TRUE(detalle.contains(QString::fromUtf8(k.dice))) << detalle.toStdString();

    const std::string rollo = c.rollo();
    EXPECT_EQ(totales(rollo), std::vector<std::string>(k.impresas, "627.30")) << rollo;
    EXPECT_EQ(cuenta(rollo, "*** FACTURA ANULADA ***"), k.anuladas) << rollo;
    std::map<std::string, fs::path> donde{{"cola", c.doc},
                                          {"apartados", c.cola / "apartados/factura.txt"},
                                          {"rechazados", c.cola / "rechazados/factura.txt"}};
    for (const auto& [lugar, ruta] : donde)
        EXPECT_EQ(fs::exists(ruta), lugar == k.archivo) << lugar;
    const std::string respuesta = prueba::lee_archivo(ruta_respuesta(c.doc));
    if (*k.estado) {
        EXPECT_NE(respuesta.find(std::string("\"estado\":\"") + k.estado + "\""), std::string::npos)
            << respuesta;
    } else {
        EXPECT_EQ(respuesta, "");
    }
    // The log holds each of its lines once if it printed, none if not.
    auto veces = e.registro();
    const auto lineas = lineas_de(factura);
    for (const auto& l : lineas) {
        auto v = veces.find(recorta_der(l));
        EXPECT_EQ(v == veces.end() ? 0 : v->second, k.impresas) << l;
    }
    EXPECT_EQ(veces.size(), k.impresas ? lineas.size() : 0u);
    const QStringList abiertas =
        *k.carpeta ? QStringList{QString::fromStdString((c.raiz / k.carpeta).string())}
                   : QStringList();
    EXPECT_EQ(abridor.abiertas, abiertas);
}

INSTANTIATE_TEST_SUITE_P(
    Documentos, TrasLaCaidaDesdeElFormulario,
    ::testing::Values(
        // Reprint: the open document is cancelled first, then it prints once.
        Caso{
            "reimprimir", "fila:5", {{"carpeta"}, {"reimprimir"}}, "", 1, 1, "", "impreso", "cola"},
        // Set aside: cancelled on the printer, moved, nothing printed or logged.
        Caso{"apartar", "fila:5", {{"apartar"}}, "", 0, 1, "apartados", "apartado", ""},
        // Cancel: the printer shows it cancelled and the document still waits;
        // reprinted afterwards it is not cancelled again.
        Caso{"anular",
             "fila:5",
             {{"anular"}},
             "factura.txt|Interrumpido",
             0,
             1,
             "cola",
             "",
             "",
             "El documento que quedó abierto se anuló en la impresora"},
        Caso{"anular_y_reimprimir",
             "fila:5",
             {{"anular"}, {"reimprimir"}},
             "",
             1,
             1,
             "",
             "impreso",
             ""},
        // The operator says no: nothing changes.
        Caso{"no",
             "fila:5",
             {{"reimprimir", false}},
             "factura.txt|Interrumpido",
             0,
             0,
             "cola",
             "",
             ""},
        // A refused document: its folder opened, nothing sent.
        Caso{"rechazado",
             "",
             {{"carpeta"}},
             "factura.txt|Rechazado",
             0,
             0,
             "rechazados",
             "rechazado",
             "cola/rechazados"}),
    [](const auto& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace tarvesk::ui

#include "documentos_prueba.moc"
