// The form for documents that need the operator, against a Dornix printer on
// 127.0.0.1: what it shows of each document (the refused lines whole), and
// its decisions carried out on the printer.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "../../startup/ui/banco.h"
#include "../../uikit/ui/pantalla.h"
#include "monitor/espera_factura.h"
#include "monitor/ui/documentos.h"
#include "monitor/verifica.h"
#include "printing/familia.h"
#include "puerto_tcp.h"

namespace tarvesk::ui {
namespace {

namespace fs = std::filesystem;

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
    guarda_pantalla(&f, "documentos_incompleto");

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
    guarda_pantalla(&f, "documentos_rechazado");

    // Nothing refused: no empty table in the way.
    lista->clearSelection();
    EXPECT_FALSE(rechazadas->isVisible());
}

}  // namespace
}  // namespace tarvesk::ui
