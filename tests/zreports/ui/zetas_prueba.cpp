// The Z forms driven by object name: the reading of Z data, the reprint of
// earlier Zs with the date picker, the reports menu and the Z-required prompt.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include "../../fakes/banco.h"
#include "apoyo.h"
#include "comun/ajustes.h"
#include "comun/texto.h"
#include "monitor/ui/menu.h"
#include "printing/ui/imprimir_ticket.h"
#include "uikit/ui/boton_cmd_img.h"
#include "zreports/ui/imprimez.h"
#include "zreports/ui/obtener_z.h"
#include "zreports/ui/reportes.h"
#include "zreports/ui/zeta_anterior.h"
#include "zreports/zeta_requerida.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class ObtenerZ : public Formulario {};

TEST_F(ObtenerZ, AperturaConLaImpresoraDeLaEmpresa) {
    con_pnp(8);
    obtener_z f(en);
    EXPECT_EQ(hijo<QLabel>(&f, "equipo")->text(), "EOA7001234");
    EXPECT_EQ(hijo<QLabel>(&f, "ultima_zeta")->text(), "0008");
    EXPECT_EQ(hijo<QLabel>(&f, "ultima_factura")->text(), "00000080");
    EXPECT_EQ(hijo<QLabel>(&f, "estado")->text(), "Esperando por instrucciones...");
    EXPECT_TRUE(hijo<boton_cmd_img>(&f, "obtener")->isEnabled());
    EXPECT_EQ(hijo<QLineEdit>(&f, "destino")->text().toStdString(), raiz.string() + "/XLS/");

    e.c_num_rif = "999999999";  // another company's printer
    obtener_z ajena(en);
    EXPECT_FALSE(hijo<boton_cmd_img>(&ajena, "obtener")->isEnabled());
    EXPECT_FALSE(hijo<boton_cmd_img>(&ajena, "obtener")->boton()->isEnabled());
}

TEST_F(ObtenerZ, SinImpresoraNoSePuedeObtener) {
    obtener_z f(en);  // no family bound
    EXPECT_EQ(hijo<QLabel>(&f, "equipo")->text(), "NO CONECTADO");
    EXPECT_EQ(hijo<QLabel>(&f, "ultima_zeta")->text(), "No Disponible");
    EXPECT_EQ(hijo<QLabel>(&f, "estado")->text().toStdString(),
              utf8_de_1252("Error comunicaci\xf3n equipo Fiscal... - Error estatus"));
    EXPECT_FALSE(hijo<boton_cmd_img>(&f, "obtener")->isEnabled());
}

// A modelo of no family: the form is not opened, and built anyway it reads nothing.
TEST_F(ObtenerZ, ModeloDesconocidoNoAbreNiLee) {
    e.c_modelo = "7";
    abre_obtener_z(en);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_NE(avisos.mensajes[0].texto.find("\"7\" no es una familia conocida"), std::string::npos);
    obtener_z f(en);
    EXPECT_NE(hijo<QLabel>(&f, "estado")->text().toStdString().find("no es una familia conocida"),
              std::string::npos);
    EXPECT_FALSE(hijo<boton_cmd_img>(&f, "obtener")->isEnabled());
}

TEST_F(ObtenerZ, ReglasDelRangoContraLaUltimaZ) {
    con_pnp(8);
    obtener_z f(en);
    auto* desde = hijo<QSpinBox>(&f, "desde");
    auto* hasta = hijo<QSpinBox>(&f, "hasta");
    desde->setValue(10);
    emit desde->editingFinished();
    EXPECT_EQ(desde->value(), 8);
    EXPECT_EQ(hasta->value(), 38);
    emit hasta->editingFinished();
    EXPECT_EQ(hasta->value(), 8);
}

TEST_F(ObtenerZ, HastaMenorQueDesdeNoObtieneNada) {
    con_pnp(8);
    obtener_z f(en);
    hijo<QSpinBox>(&f, "desde")->setValue(5);
    hijo<QSpinBox>(&f, "hasta")->setValue(3);
    QString mensaje;
    lee_mensaje(mensaje);
    hijo<boton_cmd_img>(&f, "obtener")->boton()->click();
    EXPECT_EQ(mensaje, "El valor final no pueder ser menor que el valor inicial.");
    EXPECT_TRUE(impresos.empty());
    EXPECT_TRUE(fiscal().empty());
    EXPECT_FALSE(f.pendiente());
}

TEST_F(ObtenerZ, DestinoVacioVuelveALaCarpetaPorOmisionYSeRecuerda) {
    escribe("guardado.txt", "/srv/zetas/");
    obtener_z f(en);
    auto* destino = hijo<QLineEdit>(&f, "destino");
    EXPECT_EQ(destino->text(), "/srv/zetas/");
    destino->clear();
    emit destino->editingFinished();
    std::string omision = raiz.string() + "/XLS/";
    EXPECT_EQ(destino->text().toStdString(), omision);
    EXPECT_EQ(lee_archivo(raiz / "guardado.txt").value_or(""), omision);

    destino->setText("/srv/otra");
    emit destino->editingFinished();
    EXPECT_EQ(destino->text(), "/srv/otra/");
    obtener_z otra(en);
    EXPECT_EQ(hijo<QLineEdit>(&otra, "destino")->text(), "/srv/otra/");
}

// The whole road without a main window: the menu entry binds the family
// itself, the stand-in printer's memory, the printing engine, the parse a
// moment after the printing has ended, and the workbook opened by another
// reader. (monitor/ui/principal_prueba.cpp takes the main window's road.)
TEST_F(ObtenerZ, LecturaCompletaConVinculoPropioHastaLaHojaXls) {
    con_pnp(7);
    sesion.reset();  // the menu entry binds the family itself, from the installation
    ASSERT_TRUE(prueba::pon_banco(raiz));
    QString mensaje;
    bool pendiente_antes = false, pendiente_despues = true;
    dentro([&](QWidget* w) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "Obtener Reportes Z");
        auto* f = static_cast<obtener_z*>(w);
        hijo<QSpinBox>(w, "desde")->setValue(5);
        hijo<QSpinBox>(w, "hasta")->setValue(7);
        hijo<boton_cmd_img>(w, "obtener")->boton()->click();
        pendiente_antes = f->pendiente();
        lee_mensaje(mensaje);
        avanza(reloj, 60ms);
        pendiente_despues = f->pendiente();
    });
    EntornoPropio propio(kit);
    abre_obtener_z(propio.entorno);

    EXPECT_TRUE(pendiente_antes);
    EXPECT_FALSE(pendiente_despues);
    revisa_lectura_5_a_7(mensaje);
}

// The desktop road: the fetch runs in the printing form, as the main window
// opens it. Its display pauses stay unless the installation turns them off
// for "Obtener ZETA(S)"; the rows, what the printer is sent and the workbook
// are the same either way.
TEST_F(ObtenerZ, LasPausasDeLaTiraSeQuitanSoloConElAjuste) {
    con_pnp(7);
    Entorno escritorio{kit, t, sesion.get(), [this] { abre_imprimir_ticket(kit, t, *sesion); }, {}};
    struct Lectura {
        std::vector<std::chrono::milliseconds> esperas;
        std::vector<std::string> filas, muestra, enviado;
        std::string hoja;
    };
    auto lee = [&] {
        Lectura l;
        impresora->olvida_diario();
        reloj.al_esperar = [&](std::chrono::milliseconds ms) { l.esperas.push_back(ms); };
        QString mensaje;
        dentro([&](QWidget* w) {
            hijo<QSpinBox>(w, "desde")->setValue(5);
            hijo<QSpinBox>(w, "hasta")->setValue(7);
            dentro([&](QWidget* ticket) {
                EXPECT_EQ(ticket->objectName(), "imprimir_ticket");
                avanza(reloj, 500ms);  // the run starts half a second after the form opens
            });
            hijo<boton_cmd_img>(w, "obtener")->boton()->click();
            lee_mensaje(mensaje);
            avanza(reloj, 60ms);
        });
        abre_obtener_z(escritorio);
        reloj.al_esperar = nullptr;
        EXPECT_TRUE(mensaje.startsWith("Archivo: Z_EOA7001234_0005_0007 creado"))
            << qPrintable(mensaje);
        EXPECT_FALSE(e.swsinpausas);  // for the fetch's run only
        if (t.abrir("salida")) {
            t.actual().recorre([&](dbf::Tabla& f) {
                l.filas.push_back(f.texto("linea") + "|" + f.texto("imprime") + "|" +
                                  f.texto("recibe"));
                l.muestra.push_back(recorta_der(f.texto("imprime")));
                return true;
            });
            t.f_cerrar("salida");
        }
        for (const auto& c : impresora->llamadas())
            if (c.rfind("PFcomando", 0) == 0 || c.rfind("PFultimo", 0) == 0) l.enviado.push_back(c);
        l.hoja = lee_archivo(raiz / "XLS" / "Z_EOA7001234_0005_0007.xls").value_or("");
        return l;
    };

    Lectura con = lee();              // tarvesk.ini without the setting
    ASSERT_EQ(con.filas.size(), 8u);  // Z 4 to 7: the download and its answer file
    const auto validar = 300ms;       // the form's own "Validando información"
    std::size_t lineas = 0;           // a row shows each line of its display text
    for (const auto& texto : con.muestra)
        lineas += std::max<std::size_t>(1, lineas_de(texto).size());
    // "Conectando..." and the counter, then the rows and the strip cleared.
    std::vector<std::chrono::milliseconds> pausas{validar, 200ms, 200ms};
    pausas.insert(pausas.end(), lineas, 200ms);
    pausas.insert(pausas.end(), lineas_tira, 50ms);
    EXPECT_EQ(con.esperas, pausas);

    ASSERT_TRUE(escribe_ajuste(raiz / "tarvesk.ini", clave_zetas_sin_pausas, "si"));
    Lectura sin = lee();
    EXPECT_EQ(sin.esperas, std::vector<std::chrono::milliseconds>{validar});
    EXPECT_EQ(sin.filas, con.filas);
    EXPECT_EQ(sin.enviado, con.enviado);
    EXPECT_FALSE(con.hoja.empty());
    EXPECT_EQ(sin.hoja, con.hoja);
}

class ZetaAnterior : public Formulario {};

TEST_F(ZetaAnterior, LasCasillasSiempreOpuestasYLoQueHabilitan) {
    zeta_anterior f(en);
    auto* numero = hijo<QCheckBox>(&f, "por_numero");
    auto* fecha = hijo<QCheckBox>(&f, "por_fecha");
    auto de_fecha = [&] {
        return std::vector<bool>{hijo<QWidget>(&f, "fecha_desde")->isEnabled(),
                                 hijo<QWidget>(&f, "fecha_hasta")->isEnabled(),
                                 hijo<QWidget>(&f, "busca_desde")->isEnabled(),
                                 hijo<QWidget>(&f, "busca_hasta")->isEnabled()};
    };
    EXPECT_TRUE(numero->isChecked());
    EXPECT_FALSE(fecha->isChecked());
    EXPECT_EQ(de_fecha(), std::vector<bool>(4, false));
    EXPECT_TRUE(hijo<QRadioButton>(&f, "resumen")->isChecked());

    numero->click();  // cleared by the user
    EXPECT_TRUE(fecha->isChecked());
    EXPECT_EQ(de_fecha(), std::vector<bool>(4, true));
    EXPECT_FALSE(hijo<QSpinBox>(&f, "desde")->isEnabled());
    EXPECT_FALSE(hijo<QSpinBox>(&f, "hasta")->isEnabled());

    numero->click();  // ticked again
    EXPECT_FALSE(fecha->isChecked());
    EXPECT_TRUE(hijo<QSpinBox>(&f, "desde")->isEnabled());
    fecha->click();
    EXPECT_FALSE(numero->isChecked());
    fecha->click();
    EXPECT_TRUE(numero->isChecked());
    EXPECT_EQ(de_fecha(), std::vector<bool>(4, false));
}

TEST_F(ZetaAnterior, CalendarioDejadoConEscapeVaciaLaFecha) {
    zeta_anterior f(en);
    hijo<QCheckBox>(&f, "por_fecha")->click();
    QString titulo;
    dentro([&](QWidget* w) {
        titulo = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    hijo<QPushButton>(&f, "busca_desde")->click();
    EXPECT_EQ(titulo, "Calendario");
    EXPECT_TRUE(hijo<QLineEdit>(&f, "fecha_desde")->text().isEmpty());

    hijo<QPushButton>(&f, "imprimir")->click();
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto, "Las fechas no pueden estar vacias.");
    EXPECT_EQ(avisos.mensajes[0].titulo, "Aviso del Sistema");
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::informacion);
    EXPECT_TRUE(impresos.empty());

    // The day clicked in the calendar goes into its box.
    dentro([&](QWidget* w) {
        auto* c = hijo<QCalendarWidget>(w, "calendario");
        c->setSelectedDate(QDate(2024, 2, 14));
        emit c->clicked(QDate(2024, 2, 14));
    });
    hijo<QPushButton>(&f, "busca_hasta")->click();
    EXPECT_EQ(hijo<QLineEdit>(&f, "fecha_hasta")->text(), "14/02/2024");
}

TEST_F(ZetaAnterior, DetalladoConCancelarNoTocaFiscal) {
    ASSERT_TRUE(t.abrir("fiscal"));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<FACTURA>"}}));
    zeta_anterior f(en);
    hijo<QRadioButton>(&f, "detallado")->click();
    QString pregunta;
    responde(QMessageBox::Cancel, &pregunta);
    hijo<QPushButton>(&f, "imprimir")->click();
    EXPECT_EQ(pregunta, "Prepare la impresora con suficiente papel para el reporte solicitado");
    EXPECT_TRUE(impresos.empty());
    EXPECT_EQ(fiscal(), std::vector<std::string>{"<FACTURA>"});
}

TEST_F(ZetaAnterior, UnMesEnDetalleTrasAceptarElPapel) {
    zeta_anterior f(en);
    hijo<QCheckBox>(&f, "por_fecha")->click();
    hijo<QLineEdit>(&f, "fecha_desde")->setText("01/02/2024");
    hijo<QLineEdit>(&f, "fecha_hasta")->setText("29/02/2024");
    hijo<QRadioButton>(&f, "detallado")->click();
    responde(QMessageBox::Ok);
    hijo<QPushButton>(&f, "imprimir")->click();
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_EQ(impresos[0],
              std::vector<std::string>{"<ZETA / FECHA><DESDE 010224><HASTA 290224><TIPO D>"});
    EXPECT_EQ(hijo<QLabel>(&f, "estado")->text(), "Emitiendo Reporte(s) Z...");
}

TEST_F(ZetaAnterior, CerrarLaVentanaCierraElPuerto) {
    con_pnp();
    auto antes = impresora->llamadas().size();
    {
        zeta_anterior f(en);
        QTest::keyClick(&f, Qt::Key_Escape);
    }
    auto llamadas = impresora->llamadas();
    ASSERT_GT(llamadas.size(), antes);
    EXPECT_EQ(llamadas.back().rfind("PFcierrapuerto", 0), 0u) << llamadas.back();
}

class Reportes : public Formulario {};

TEST_F(Reportes, PanelDeUnaInstalacionNueva) {
    con_pnp(3);
    reportes f(en);
    EXPECT_EQ(hijo<QLabel>(&f, "equipo")->text(), "EOA7001234");
    EXPECT_EQ(hijo<QLabel>(&f, "ultima_zeta")->text(), "0003");
    EXPECT_EQ(hijo<QLabel>(&f, "fecha_z")->text(), "No Disponible");
    EXPECT_TRUE(avisos.mensajes.empty());
    EXPECT_EQ(hijo<QLabel>(&f, "sugerencia")->text(),
              "Verifique que la impresora se encuentre\n encendida y conectada al equipo");
}

TEST_F(Reportes, SinImpresoraAvisaYDejaLosBotones) {
    reportes f(en);
    ASSERT_FALSE(avisos.mensajes.empty());
    EXPECT_EQ(avisos.mensajes[0].texto, "Error en el estatus de impresora fiscal");
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::alto);
    EXPECT_EQ(hijo<QLabel>(&f, "equipo")->text(), "NO CONECTADO");
    for (const char* b : {"reporte_z", "reporte_x", "zetas_anteriores"})
        EXPECT_TRUE(hijo<QPushButton>(&f, b)->isEnabled()) << b;
}

TEST_F(Reportes, ReporteXNoTocaLaFechaNiElContador) {
    con_pnp();
    reportes f(en);
    hijo<QPushButton>(&f, "reporte_x")->click();
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_EQ(impresos[0], std::vector<std::string>{"<REPORTE-X>"});
    EXPECT_TRUE(std::get<dbf::FechaHora>(campo("ximpresora", "fecha")).vacia());
    EXPECT_EQ(std::get<std::string>(campo("contador", "zeta")), "0000");
    EXPECT_EQ(impresora->llamadas().back().rfind("PFrepx", 0), 0u) << impresora->llamadas().back();

    // The Z closes the day for good: it asks once, and No sends nothing.
    hijo<QPushButton>(&f, "reporte_z")->click();
    ASSERT_EQ(avisos.preguntas.size(), 1u);
    EXPECT_EQ(avisos.preguntas[0].texto,
              "El Reporte Z cierra el d\xED"
              "a fiscal. \xBF"
              "Imprimirlo?");
    EXPECT_EQ(impresos.size(), 1u);
    EXPECT_EQ(std::get<std::string>(campo("contador", "zeta")), "0000");

    // Yes prints it, stamping both, and the panel keeps what it showed.
    avisos.respuestas.push_back(true);
    hijo<QPushButton>(&f, "reporte_z")->click();
    EXPECT_EQ(impresos.size(), 2u);
    EXPECT_FALSE(std::get<dbf::FechaHora>(campo("ximpresora", "fecha")).vacia());
    EXPECT_EQ(std::get<std::string>(campo("contador", "zeta")), "0001");
    EXPECT_EQ(hijo<QLabel>(&f, "fecha_z")->text(), "No Disponible");
    reportes otra(en);
    EXPECT_NE(hijo<QLabel>(&otra, "fecha_z")->text(), "No Disponible");
}

TEST_F(Reportes, ZetasAnterioresAbreLaReimpresion) {
    reportes f(en);
    QString titulo;
    dentro([&](QWidget* w) { titulo = w->windowTitle(); });
    hijo<QPushButton>(&f, "zetas_anteriores")->click();
    EXPECT_EQ(titulo, "Zeta Anterior - Duvuviv Idurar");
}

class Imprimez : public Formulario {
  protected:
    void SetUp() override {
        Formulario::SetUp();
        e.c_horaz = 24;
        reloj.fija(std::chrono::system_clock::now());
        auto ahora = dbf::fecha_hora_local(reloj.ahora());
        ASSERT_TRUE(t.abrir("ximpresora"));
        ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 30}, 20, 0, 0, 0}));
        ASSERT_TRUE(t.abrir("rreporte"));
        ASSERT_TRUE(t.actual().agrega({{"fecha", ahora}, {"linea", "<FACTURA>"}}));
        t.cierra_todas();
        ASSERT_TRUE(zeta_requerida(e, t, reloj));
    }
};

TEST_F(Imprimez, ImprimirLaZLiberaElDocumento) {
    con_pnp();
    bool puede = false;
    dentro([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Reporte Z requerido");
        EXPECT_EQ(hijo<QLabel>(w, "encabezado")->text(), "Lea con detenimiento");
        hijo<QPushButton>(w, "imprimir_z")->click();
        EXPECT_FALSE(w->isVisible());
    });
    puede = abre_imprimez(en);
    ASSERT_EQ(impresos.size(), 1u);
    EXPECT_EQ(impresos[0], std::vector<std::string>{"<REPORTE-Z>"});
    EXPECT_TRUE(puede);
}

TEST_F(Imprimez, VerificarGuardaLaFechaEscrita) {
    auto ahora = dbf::fecha_hora_local(reloj.ahora());
    dentro([&](QWidget* w) {
        auto* f = hijo<QDateTimeEdit>(w, "fecha");
        EXPECT_EQ(f->dateTime().date(), QDate(2024, 1, 30));
        f->setDateTime(QDateTime(QDate(ahora.fecha.anio, ahora.fecha.mes, ahora.fecha.dia),
                                 QTime(ahora.hora, ahora.minuto, ahora.segundo)));
        hijo<QPushButton>(w, "verificar")->click();
    });
    EXPECT_TRUE(abre_imprimez(en));  // a Z taken outside the system, just now
    EXPECT_TRUE(impresos.empty());
    EXPECT_FALSE(t.abierta("ximpresora"));

    // Confirming the old date leaves the Z required.
    ASSERT_TRUE(t.abrir("ximpresora"));
    ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 30}, 20, 0, 0, 0}));
    t.cierra_todas();
    dentro([&](QWidget* w) { hijo<QPushButton>(w, "verificar")->click(); });
    EXPECT_FALSE(abre_imprimez(en));
}

TEST_F(Imprimez, ElDocumentoEsperaHastaQueLaZSeImprima) {
    con_pnp();
    ASSERT_TRUE(t.abrir("fiscal"));
    ASSERT_TRUE(t.actual().agrega({{"linea", "<FACTURA>"}}));
    t.cierra_todas();
    QString abierta;
    dentro([&](QWidget* w) {
        abierta = w->windowTitle();
        EXPECT_TRUE(fiscal().empty());  // the waiting document was not imported
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_FALSE(zeta_al_dia(en, nullptr));  // left without printing the Z
    EXPECT_EQ(abierta, "Reporte Z requerido");
    dentro([&](QWidget* w) { hijo<QPushButton>(w, "imprimir_z")->click(); });
    EXPECT_TRUE(zeta_al_dia(en, nullptr));
    EXPECT_TRUE(zeta_al_dia(en, nullptr));  // and no prompt any more
}

}  // namespace
}  // namespace tarvesk::ui
