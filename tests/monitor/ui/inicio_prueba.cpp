// The main window: its check and summary, the station label, the pause and
// the cover, F3, the exit dialog with `swsalida`, and a document printed
// through the poll timer against the Dornix simulator on 127.0.0.1.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "../../startup/ui/banco.h"
#include "../../uikit/ui/pantalla.h"
#include "modales.h"
#include "monitor/candado.h"
#include "monitor/ui/inicio.h"
#include "monitor/ui/menu.h"
#include "monitor/ui/textos_inicio.h"
#include "monitor/verifica.h"
#include "printing/documento.h"
#include "printing/familias.h"
#include "printing/motor.h"
#include "puerto_tcp.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A printer that answers on line and writes an identity with the company's RIF.
class SesionFalsa : public SesionImpresora {
  public:
    using SesionImpresora::SesionImpresora;
    bool f_abrirpuerto() override { return true; }
    void f_cerrarpuerto() override {}
    bool llama(const std::string&, const std::vector<std::string>&, std::string&) override {
        return true;
    }
    std::string ultimo() override { return "OK"; }
    bool f_estatusimpresora() override { return true; }
    Posiciones posiciones() const override { return familia_dornix.posiciones; }
    bool vinculada(std::string_view) const override { return true; }

  protected:
    bool escribe_identidad(const fs::path& a) override {
        return escribe_estatus(a, "OK|0600|0000|Z1F0000001|J-31234567-8");
    }
    bool escribe_contadores(const fs::path& a) override { return escribe_estatus(a, "OK"); }
    std::vector<std::string> campos_identidad(const std::string& t) const override {
        return parte(t, '|');
    }
    std::vector<std::string> campos_contadores(const std::string& t) const override {
        return parte(t, '|');
    }
};

QString texto(QWidget* w, const char* nombre) {
    auto* l = hijo<QLabel>(w, nombre);
    return l ? l->text() : QStringLiteral("<sin %1>").arg(nombre);
}

struct Principal : Instalacion {
    Principal() {
        ajusta("xcontrol", {{"rif", "J-31234567-8"}, {"nombre", "Comercial Prueba"}});
        ajusta("xsistema", {{"archifis", "entrada/*.txt"}, {"colaimpre", 2LL}, {"tiempo", 1LL}});
        fs::create_directories(c / "entrada");
    }
    std::unique_ptr<inicio> abre(std::unique_ptr<SesionImpresora> s, AtajoCalculadora* atajo) {
        carga();
        if (!s) s = std::make_unique<SesionFalsa>(b.estado, b.avisos);
        auto w = std::make_unique<inicio>(b.kit, t, DatosSoporte{}, atajo, sin_formularios,
                                          std::move(s));
        w->resize(1100, 720);
        return w;
    }
};

// The Dornix simulator on 127.0.0.1 as the installation's printer.
struct ConSimulador {
    explicit ConSimulador(Principal& p) : sim(ajustes(p)), tcp(sim) {
        p.ajusta("ximpresora", {{"modelo", "3"},
                                {"tipo", "2"},
                                {"ip", "127.0.0.1"},
                                {"puerta", std::to_string(tcp.puerto())}});
        p.carga();
    }
    static dornix::Ajustes ajustes(Principal& p) {
        dornix::Ajustes a;
        fs::create_directories(p.c / "sim");
        a.carpeta = p.c / "sim";
        return a;
    }
    dornix::Simulador sim;
    dornix::SimTcp tcp;
};

TEST(Inicio, EstacionYResumenWiFiConDireccionSinPuertoTcp) {
    Principal p;
    p.ajusta("ximpresora", {{"modelo", "3"}, {"ip", "192.168.1.50"}, {"puerto", "COM1"}});
    p.ajusta("zestacion", {{"tipo", true},
                           {"numero", 7LL},
                           {"nombre", "CAJA 2"},
                           {"carpeta", p.c.ruta().string() + "/"}});
    auto w = p.abre(nullptr, nullptr);
    EXPECT_EQ(texto(w.get(), "estacion"), "{ Estacion: CAJA 2 (007) }");
    EXPECT_EQ(texto(w.get(), "estado_impresora"),
              "Verificando Impresora\nEspera un momento por favor...");
    EXPECT_EQ(texto(w.get(), "estadoconecta"), "Verificando conexi\u00f3n impresora...");
    w->gana_foco();
    EXPECT_FALSE(p.b.estado.swactivar);
    avanza(p.b.reloj, 300ms);
    EXPECT_EQ(texto(w.get(), "estado_impresora"),
              "Modelo: DORNIX\nConexi\u00f3n: (WiFi)\nPuerto: (COM1)\nEstado: EN LINEA");
    EXPECT_TRUE(p.b.estado.swactivar);
    EXPECT_TRUE(w->monitoreando());
    avanza(p.b.reloj, 1000ms);  // the first poll: nothing in the folder
    EXPECT_EQ(texto(w.get(), "estadoconecta"), "Esperando documento fiscal...");
    avanza(p.b.reloj, 2000ms);
    EXPECT_EQ(texto(w.get(), "estadoespera"), "Esperando Archivo Fiscal...");
    avanza(p.b.reloj, 3000ms);
    EXPECT_EQ(texto(w.get(), "estadoespera"), "Cualquier duda, por favor contactenos...");
    EXPECT_EQ(w->windowTitle(),
              QString::fromStdString(p.b.estado.mi_programa + p.b.estado.mi_version));
    EXPECT_GE(w->minimumWidth(), 980);
    EXPECT_GE(w->minimumHeight(), 660);
    // Each entry opens its form over the main window's tables.
    pedidos.clear();
    for (const char* b : {"menu1", "menu2", "menu4"}) hijo<QPushButton>(w.get(), b)->click();
    EXPECT_EQ(pedidos,
              (std::vector<Pedido>{{"reportes", &p.t}, {"obtener_z", &p.t}, {"opciones", &p.t}}));
}

// A pattern typed in capitals on a case-sensitive disk names no folder: the
// window says so in plain words from the check on, and stops saying it at
// the first tick after the folder appears.
TEST(Inicio, CarpetaVigiladaQueNoExisteSeMuestraComoError) {
    Principal p;
    p.ajusta("xsistema", {{"archifis", "ENTRADA/*.TXT"}});
    auto w = p.abre(nullptr, nullptr);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    const QString falta = QStringLiteral("La carpeta de \"Archivo Fiscal:\" no existe: ") +
                          QString::fromStdString((p.c / "ENTRADA").string());
    EXPECT_TRUE(texto(w.get(), "estadoconecta").startsWith(falta))
        << texto(w.get(), "estadoconecta").toStdString();
    avanza(p.b.reloj, 1000ms);  // a tick finds nothing, and the error stays
    EXPECT_TRUE(texto(w.get(), "estadoconecta").startsWith(falta));
    EXPECT_TRUE(hijo<QLabel>(w.get(), "estadoconecta")->property("error").toBool());

    fs::create_directories(p.c / "ENTRADA");
    avanza(p.b.reloj, 1000ms);
    EXPECT_EQ(texto(w.get(), "estadoconecta"), "Esperando documento fiscal...");
    EXPECT_FALSE(hijo<QLabel>(w.get(), "estadoconecta")->property("error").toBool());
}

// A `vigilar` on the same installation (here a child holding its lock): the
// window says so, leaves the folder's documents alone, and takes over at
// the first poll after it stops.
TEST(Inicio, ConOtroMonitorEnLaInstalacionNoTomaDocumentos) {
    Principal p;
    prueba::Sostiene vigilar([&] {
        auto c = std::make_unique<Candado>(p.b.estado.zubica);
        if (!c->tomado()) c.reset();
        return c;
    });
    ASSERT_TRUE(vigilar.tomado());
    fs::copy_file(fs::path(TARVESK_FUENTES) / "examples/reporte_x.txt", p.c / "entrada/a.txt");
    auto w = p.abre(nullptr, nullptr);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    avanza(p.b.reloj, 2000ms);
    const QString otro = QStringLiteral("Ya hay un monitor vigilando desde ");
    EXPECT_TRUE(texto(w.get(), "estadoconecta").startsWith(otro))
        << texto(w.get(), "estadoconecta").toStdString();
    EXPECT_TRUE(fs::exists(p.c / "entrada/a.txt"));

    vigilar.suelta();
    avanza(p.b.reloj, 2000ms);
    EXPECT_FALSE(texto(w.get(), "estadoconecta").startsWith(otro));
    EXPECT_FALSE(fs::exists(p.c / "entrada/a.txt"));
}

TEST(Inicio, F3SigueVigilandoYOtraVentanaLoPausaHastaVolverElFoco) {
    Principal p;
    AtajoCalculadora atajo(p.b.kit);
    auto w = p.abre(nullptr, &atajo);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    ASSERT_TRUE(w->monitoreando());
    bool calculadora = false;
    dentro([&](QWidget* c) {
        calculadora = c && c->windowTitle() == "CALCULADORA";
        w->pierde_foco();  // the calculator took the focus
        EXPECT_TRUE(w->monitoreando());
        EXPECT_FALSE(w->cubierta_visible());
        avanza(p.b.reloj, 1000ms);  // and the monitor keeps polling behind it
        EXPECT_EQ(texto(w.get(), "estadoconecta"), "Esperando documento fiscal...");
    });
    QTest::keyClick(w.get(), Qt::Key_F3);
    EXPECT_TRUE(calculadora);
    // Any other window (a message box opened by a key other than F3) pauses it.
    QTest::keyClick(w.get(), Qt::Key_A);
    w->pierde_foco();
    EXPECT_FALSE(w->monitoreando());
    EXPECT_TRUE(w->cubierta_visible());
    w->gana_foco();
    avanza(p.b.reloj, 200ms);
    EXPECT_TRUE(w->cubierta_visible());  // the cover is still shrinking
    avanza(p.b.reloj, 100ms);
    EXPECT_FALSE(w->cubierta_visible());
    EXPECT_TRUE(w->monitoreando());
}

TEST(Inicio, ConSwsalidaCadaRegresoDelFocoAbreLaSalida) {
    Principal p;
    auto w = p.abre(nullptr, nullptr);
    p.b.estado.swsalida = true;
    int salidas = 0;
    auto cierra_salida = [&](QWidget* d) {
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "Salida del Sistema");
        auto textos = d->findChildren<QLabel*>();
        bool debe = false;
        for (auto* l : textos) debe |= l->text() == "Debe salir del Sistema!!";
        EXPECT_TRUE(debe);
        ++salidas;
        d->close();  // closed without confirming
    };
    dentro(cierra_salida);
    w->gana_foco();
    EXPECT_EQ(salidas, 1);
    EXPECT_FALSE(p.b.estado.swsalir);
    EXPECT_FALSE(w->monitoreando());
    w->gana_foco();  // the dialog's own closing gives the focus back
    EXPECT_EQ(salidas, 1);
    w->pierde_foco();
    dentro(cierra_salida);
    w->gana_foco();
    EXPECT_EQ(salidas, 2);
    EXPECT_TRUE(p.b.estado.swsalida);
}

TEST(Inicio, ImprimeUnDocumentoEnElSimuladorConLaTiraYBorraElArchivo) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construida";
    Principal p;
    ConSimulador d(p);
    auto sesion = vincula(p.b.estado, p.b.avisos, TARVESK_BANCO);
    ASSERT_TRUE(sesion);
    auto w = p.abre(std::move(sesion), nullptr);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    ASSERT_TRUE(texto(w.get(), "estado_impresora").endsWith("EN LINEA"))
        << texto(w.get(), "estado_impresora").toStdString();

    fs::copy_file(fs::path(TARVESK_FUENTES) / "examples/factura.txt", p.c / "entrada/factura.txt");
    // What the printing form shows at each of the run's pauses.
    QStringList arriba, estados;
    bool visible = false;
    p.b.reloj.al_esperar = [&](std::chrono::milliseconds) {
        for (QWidget* v : QApplication::topLevelWidgets())
            if (v->objectName() == "imprimir_ticket" && v->isVisible()) {
                visible = true;
                QString l = texto(v, "tira_01");
                if (!l.isEmpty() && (arriba.isEmpty() || arriba.back() != l)) arriba << l;
                estados << texto(v, "estado");
                EXPECT_EQ(texto(v, "titulo"), "FACTURA");
            }
    };
    avanza(p.b.reloj, 1000ms);
    p.b.reloj.al_esperar = nullptr;
    EXPECT_TRUE(visible);
    EXPECT_FALSE(fs::exists(p.c / "entrada/factura.txt"));
    EXPECT_TRUE(estados.contains("Finalizado")) << estados.join(",").toStdString();
    ASSERT_GE(arriba.size(), 3);
    EXPECT_EQ(arriba.front(), "FACTURA");
    EXPECT_TRUE(arriba.join("|").contains("PAN CAMPESINO")) << arriba.join("|").toStdString();
    for (QWidget* v : QApplication::topLevelWidgets())
        EXPECT_FALSE(v->objectName() == "imprimir_ticket" && v->isVisible());
    EXPECT_FALSE(w->monitoreando());  // until the window has the focus again
    EXPECT_EQ(texto(w.get(), "estadoconecta"), "Impresi\u00f3n de documento en proceso...");
}

// The main window on line, then with the printer switched off and a
// document waiting: the state and the counts change at the next tick.
TEST(Pantallas, VentanaPrincipalEnCadaEstadoDeLaImpresora) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construida";
    Principal p;
    auto d = std::make_unique<ConSimulador>(p);
    CierraCajas cajas;
    auto w = p.abre(vincula(p.b.estado, p.b.avisos, TARVESK_BANCO), nullptr);
    w->resize(1280, 800);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    EXPECT_TRUE(texto(w.get(), "estado_impresora").endsWith("Estado: EN LINEA"));
    EXPECT_EQ(texto(w.get(), "cuentas"),
              "En cola: 0   Interrumpidos: 0   Incompletos: 0   Rechazados: 0");
    guarda_pantalla(w.get(), "inicio_en_linea");

    d.reset();  // switched off
    fs::copy_file(fs::path(TARVESK_FUENTES) / "examples/factura.txt", p.c / "entrada/factura.txt");
    avanza(p.b.reloj, 1000ms);
    QCoreApplication::processEvents();
    const QString estado = texto(w.get(), "estado_impresora");
    EXPECT_TRUE(estado.contains("Estado: NO DETECTADA desde las ")) << estado.toStdString();
    EXPECT_TRUE(estado.contains("Reintenta cada 1 s")) << estado.toStdString();
    EXPECT_EQ(texto(w.get(), "cuentas"),
              "En cola: 1   Interrumpidos: 0   Incompletos: 0   Rechazados: 0");
    EXPECT_TRUE(fs::exists(p.c / "entrada/factura.txt"));
    w->gana_foco();
    avanza(p.b.reloj, 400ms);
    guarda_pantalla(w.get(), "inicio_sin_respuesta");
}

// Switched off while nothing prints, the printer is found silent by the
// idle probe (every 2 s here) with no document and no message box, and on
// line again at the probe after it is back.
TEST(Pantallas, VentanaPrincipalConLaImpresoraApagadaEnReposo) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construida";
    Principal p;
    std::ofstream(p.c / "tarvesk.ini", std::ios::app) << "sondeo_segundos=2\n";
    dornix::Simulador sim(ConSimulador::ajustes(p));
    auto red = std::make_unique<dornix::SimTcp>(sim);
    const std::uint16_t puerta = red->puerto();
    p.ajusta(
        "ximpresora",
        {{"modelo", "3"}, {"tipo", "2"}, {"ip", "127.0.0.1"}, {"puerta", std::to_string(puerta)}});
    p.carga();  // the family is bound from the loaded settings
    CierraCajas cajas;
    auto w = p.abre(vincula(p.b.estado, p.b.avisos, TARVESK_BANCO), nullptr);
    w->resize(1280, 800);
    w->gana_foco();
    avanza(p.b.reloj, 300ms);
    auto estado = [&] { return texto(w.get(), "estado_impresora"); };
    ASSERT_TRUE(estado().endsWith("Estado: EN LINEA")) << estado().toStdString();

    red.reset();                // switched off
    avanza(p.b.reloj, 1000ms);  // a tick before the probe is due
    EXPECT_TRUE(estado().endsWith("Estado: EN LINEA")) << estado().toStdString();
    avanza(p.b.reloj, 1000ms);  // the probe's tick
    EXPECT_TRUE(estado().contains("Estado: NO DETECTADA desde las ")) << estado().toStdString();
    EXPECT_EQ(texto(w.get(), "cuentas"),
              "En cola: 0   Interrumpidos: 0   Incompletos: 0   Rechazados: 0");
    EXPECT_EQ(texto(w.get(), "estadoconecta"), "Esperando documento fiscal...");
    EXPECT_TRUE(cajas.ultima.isEmpty()) << cajas.ultima.toStdString();
    guarda_pantalla(w.get(), "inicio_apagada_en_reposo");

    red = std::make_unique<dornix::SimTcp>(sim, puerta);  // on again
    avanza(p.b.reloj, 2000ms);
    EXPECT_TRUE(estado().endsWith("Estado: EN LINEA")) << estado().toStdString();
    guarda_pantalla(w.get(), "inicio_encendida_de_nuevo");
    EXPECT_TRUE(cajas.ultima.isEmpty()) << cajas.ultima.toStdString();
    EXPECT_EQ(lee_archivo(p.c / "sim/rollo.txt").value_or(""), "");  // nothing printed
}

// The window's own widgets that overlap its bottom bar (the background and
// the cover span the whole window by design).
QStringList sobre_la_barra(QWidget* w) {
    QStringList r;
    auto* barra = hijo<QLabel>(w, "pie");
    if (!barra) return {"<sin pie>"};
    for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c == barra || !c->isVisible() || c->objectName() == "fondo" ||
            c->objectName() == "cubierta" || c->geometry().isEmpty())
            continue;
        QRect x = c->geometry() & barra->geometry();
        if (!x.isEmpty())
            r << QStringLiteral("%1 %2x%3 sobre la barra inferior")
                     .arg(c->objectName())
                     .arg(x.width())
                     .arg(x.height());
    }
    return r;
}

// A printer that never answers.
struct SesionApagada : SesionFalsa {
    using SesionFalsa::SesionFalsa;
    bool f_abrirpuerto() override { return false; }
    bool f_estatusimpresora() override { return false; }
};

// At the smallest size the window allows, with every line of the state
// panel in use (the printer silent since a time, what the monitor does
// meanwhile, the counts) and a long error under it, nothing covers the
// bottom bar and no text is cut; nor at the larger sizes.
TEST(Pantallas, VentanaPrincipalEnSuTamanoMinimo) {
    Principal p;
    p.ajusta("xsistema", {{"archifis", "UNA/CARPETA/QUE/NO/EXISTE/EN/ESTE/EQUIPO/*.TXT"}});
    p.carga();
    auto w = p.abre(std::make_unique<SesionApagada>(p.b.estado, p.b.avisos), nullptr);
    w->show();
    for (QSize t : {w->minimumSize(), QSize(1100, 720), QSize(1280, 800)}) {
        w->resize(t);
        // A window manager answers a resize later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->size() == t; }, 15000)) << t.width();
        if (t == w->minimumSize()) {
            EXPECT_EQ(t, QSize(980, 660));
            w->gana_foco();
            avanza(p.b.reloj, 1300ms);  // the check, then a tick
            QCoreApplication::processEvents();
            ASSERT_TRUE(texto(w.get(), "estado_impresora").contains("Reintenta"))
                << texto(w.get(), "estado_impresora").toStdString();
            EXPECT_TRUE(hijo<QLabel>(w.get(), "estadoconecta")->property("error").toBool());
        }
        QCoreApplication::processEvents();
        const QStringList sobre = sobre_la_barra(w.get());
        EXPECT_TRUE(sobre.isEmpty())
            << t.width() << "x" << t.height() << ": " << sobre.join("; ").toStdString();
        if (t == w->minimumSize()) guarda_pantalla(w.get(), "inicio_tamano_minimo");
    }
}

// The printer stops answering inside an invoice; the program starts again
// (a new window over the same folder, as after a crash): the main window
// shows the printer and the waiting document, opens the operator's form by
// itself, and the reprint chosen there, after asking the printer, prints
// the invoice once with its right total.
TEST(Documentos, ReimpresionDesdeElFormularioTrasUnaInterrupcion) {
    if (!fs::exists(fs::path(TARVESK_BIN) / "DN64.so")) GTEST_SKIP() << "DN64.so no construida";
    Principal p;
    ConSimulador d(p);
    auto& sim = d.sim;
    const fs::path doc = p.c / "entrada/factura.txt";
    fs::copy_file(fs::path(TARVESK_FUENTES) / "examples/factura.txt", doc);
    {
        // The first run: the printer goes silent once the invoice is open.
        auto sesion = vincula(p.b.estado, p.b.avisos, TARVESK_BANCO);
        ASSERT_TRUE(verifica_impresora(p.b.estado, *sesion, p.b.reloj, p.b.avisos).identidad);
        PantallaMuda muda;
        Monitor m(p.b.estado, p.t, *sesion, p.b.reloj, p.b.avisos, muda);
        int esperas = 0;
        p.b.reloj.al_esperar = [&](std::chrono::milliseconds) {
            if (++esperas == 7) sim.falla_siguiente({dornix::TipoFalla::sin_respuesta});
        };
        ASSERT_EQ(m.tick(), Tic::interrumpido);
        p.b.reloj.al_esperar = nullptr;
    }
    ASSERT_TRUE(fs::exists(doc));
    auto total = [&] {
        std::string rollo = lee_archivo(p.c / "sim/rollo.txt").value_or("");
        std::size_t n = 0;
        for (auto k = rollo.find("TOTAL"); k != std::string::npos; k = rollo.find("TOTAL", k + 1))
            n += rollo.compare(k, 10, "TOTAL A PA") != 0 && (k == 0 || rollo[k - 1] != 'B');
        return n;
    };
    ASSERT_EQ(total(), 0u);

    // The next start tells of the waiting document in a message box first.
    p.b.avisos.mensajes.clear();
    CierraCajas cajas;
    auto sesion = vincula(p.b.estado, p.b.avisos, TARVESK_BANCO);
    auto w = p.abre(std::move(sesion), nullptr);
    EXPECT_TRUE(cajas.ultima.contains("factura.txt")) << cajas.ultima.toStdString();
    QString visto, detalle;
    bool visto_solo = false, reimpreso = false;
    cuando_abra("documentos_pendientes", [&](QWidget* f) {
        visto_solo = true;
        auto* lista = hijo<QTableWidget>(f, "lista");
        ASSERT_TRUE(lista);
        ASSERT_EQ(lista->rowCount(), 1);
        visto = lista->item(0, 0)->text() + "|" + lista->item(0, 1)->text();
        detalle = hijo<QPlainTextEdit>(f, "detalle")->toPlainText();
        // Behind the form, the main window counts it.
        EXPECT_TRUE(texto(w.get(), "cuentas").contains("Interrumpidos: 1"))
            << texto(w.get(), "cuentas").toStdString();
        EXPECT_EQ(textos_cortados(f), QStringList());
        guarda_pantalla(f, "documentos_pendientes");
    });
    w->gana_foco();
    avanza(p.b.reloj, 300ms);  // the check, then the form by itself
    ASSERT_TRUE(QTest::qWaitFor([&] { return visto_solo; }, 5000));
    EXPECT_EQ(visto, "factura.txt|Interrumpido");
    EXPECT_TRUE(detalle.contains("factura.txt")) << detalle.toStdString();
    w->gana_foco();
    avanza(p.b.reloj, 400ms);  // the cover goes
    guarda_pantalla(w.get(), "inicio_pendiente");

    // From the menu, the reprint.
    cuando_abra("documentos_pendientes", [&](QWidget* f) {
        p.b.avisos.respuestas.push_back(true);  // "¿Reimprimir factura.txt?"
        hijo<QPushButton>(f, "reimprimir")->click();
        reimpreso = true;
    });
    hijo<QPushButton>(w.get(), "menu5")->click();
    EXPECT_TRUE(reimpreso);
    ASSERT_FALSE(p.b.avisos.preguntas.empty());
    // The question came with what the printer said became of the invoice.
    EXPECT_NE(p.b.avisos.preguntas.back().texto.find("\xBFReimprimir factura.txt?"),
              std::string::npos)
        << p.b.avisos.preguntas.back().texto;
    ASSERT_FALSE(p.b.avisos.mensajes.empty());
    EXPECT_EQ(p.b.avisos.mensajes.back().icono, Icono::informacion)
        << p.b.avisos.mensajes.back().texto;

    w->gana_foco();
    avanza(p.b.reloj, 1500ms);  // the next tick prints it again
    EXPECT_FALSE(fs::exists(doc));
    EXPECT_EQ(total(), 1u);
    std::string rollo = lee_archivo(p.c / "sim/rollo.txt").value_or("");
    EXPECT_NE(rollo.find("627"), std::string::npos) << rollo;
    EXPECT_TRUE(texto(w.get(), "estado_impresora").contains("EN LINEA"));
    EXPECT_TRUE(texto(w.get(), "cuentas").contains("Interrumpidos: 0"))
        << texto(w.get(), "cuentas").toStdString();
}

}  // namespace
}  // namespace tarvesk::ui

namespace tarvesk::ui {
namespace {

// A local wall-clock moment.
Reloj::Instante local(int anio, int mes, int dia, int hora, int minuto) {
    std::tm tm{};
    tm.tm_year = anio - 1900;
    tm.tm_mon = mes - 1;
    tm.tm_mday = dia;
    tm.tm_hour = hora;
    tm.tm_min = minuto;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// Under a real window manager (ventanas_reales.sh): the window opens
// maximised and active, pauses under the cover while another window has the
// focus, a dialog included, and has it back, polling again, once that window
// has gone.
TEST(VentanaReal, MaximizadaPausadaBajoOtraVentanaYConElFocoDeVuelta) {
    if (!con_gestor_de_ventanas()) GTEST_SKIP() << "solo con gestor de ventanas";
    Principal p;
    auto w = p.abre(nullptr, nullptr);
    // Real events from the window manager, the program's clock moved along.
    // A deadline, not a pause: a loaded machine's window manager answers late.
    auto llega = [&](std::function<bool()> condicion) {
        return QTest::qWaitFor(
            [&] {
                avanza(p.b.reloj, 50ms);
                return condicion();
            },
            15000);
    };
    auto vigilando = [&] {
        return w->isActiveWindow() && !w->cubierta_visible() && w->monitoreando();
    };
    // What was missing, when a wait ran out.
    auto como = [&] {
        QWidget* a = QApplication::activeWindow();
        return "activa " +
               (a ? a->objectName().toStdString() + "/" + a->windowTitle().toStdString()
                  : std::string("ninguna")) +
               ", cubierta " + std::to_string(w->cubierta_visible()) + ", vigila " +
               std::to_string(w->monitoreando());
    };
    bool revisado = false;
    QTimer::singleShot(0, [&] {
        // The maximised state and the geometry come in separate events.
        EXPECT_TRUE(llega([&] {
            return w->isMaximized() && w->isActiveWindow() &&
                   w->frameGeometry() == w->screen()->availableGeometry();
        })) << w->frameGeometry().width()
            << "x" << w->frameGeometry().height() << " " << como();
        EXPECT_TRUE(llega(vigilando)) << como();  // the printer check, then the poll

        // Another program's window takes the focus: the monitor pauses.
        QWidget otra;
        otra.setWindowTitle("Otro programa");
        otra.resize(400, 300);
        otra.show();
        otra.activateWindow();
        // Asked again while it waits: a request made before the window
        // manager has mapped the window may be dropped under load.
        EXPECT_TRUE(llega([&] {
            if (!otra.isActiveWindow()) otra.activateWindow();
            return otra.isActiveWindow();
        })) << como();
        EXPECT_TRUE(w->cubierta_visible());
        EXPECT_FALSE(w->monitoreando());
        otra.close();  // the window manager gives the focus back
        EXPECT_TRUE(llega(vigilando)) << como();

        // A dialog of the program: paused while it is up, focus back after.
        bool pausado = false;
        dentro([&](QWidget* d) {
            ASSERT_TRUE(d);
            EXPECT_TRUE(llega([&] { return d->isActiveWindow(); }));
            pausado = w->cubierta_visible() && !w->monitoreando();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::keyClick(w.get(), Qt::Key_Escape);  // SALIR opens the exit dialog
        EXPECT_TRUE(pausado);
        EXPECT_TRUE(llega(vigilando)) << como();
        revisado = true;
        p.b.estado.swsalir = true;
        w->close();
    });
    w->ejecuta();
    EXPECT_TRUE(revisado);
}

TEST(TextosInicio, RelojFechaEstacionYRotacion) {
    Estado e;
    EXPECT_EQ(etiqueta_estacion(e), "{ Equipo Principal }");
    e.c_estacion = true;
    e.c_numesta = 12;
    e.c_nomesta = "CAJA";
    EXPECT_EQ(etiqueta_estacion(e), "{ Estacion: CAJA (012) }");
    struct Caso {
        int hora, minuto;
        const char* texto;
        const char* mediodia;
    };
    for (auto k : {Caso{0, 5, "12:05", "am"}, Caso{11, 59, "11:59", "am"},
                   Caso{12, 0, "12:00", "pm"}, Caso{13, 30, "01:30", "pm"}}) {
        auto t = local(2024, 3, 7, k.hora, k.minuto);
        EXPECT_EQ(hora_12(t), k.texto);
        EXPECT_EQ(am_pm(t), k.mediodia);
    }
    EXPECT_EQ(fecha_larga(e, local(2024, 3, 7, 9, 0)), "jueves, 7 de marzo de 2024");
    DatosSoporte s;
    EXPECT_EQ(linea_rotacion(4, s),
              "Soporte por mensajer\xED"
              "a: " +
                  s.mensajeria);
    EXPECT_EQ(linea_rotacion(6, s),
              "Duvuviv Idurar, Soluci\xF3n para todas las impresoras fiscales");
}

}  // namespace
}  // namespace tarvesk::ui
