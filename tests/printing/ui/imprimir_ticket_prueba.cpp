// The printing form on its own, as the report forms open it: the run starts
// half a second after it opens and the form closes by itself; Escape before
// the start prints nothing.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "../../startup/ui/banco.h"
#include "data/esquemas.h"
#include "printing/documento.h"
#include "printing/importa.h"
#include "printing/ui/imprimir_ticket.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct SesionGrabada : Sesion {
    std::vector<std::string> llamadas;
    bool f_abrirpuerto() override { return true; }
    void f_cerrarpuerto() override {}
    bool llama(const std::string& op, const std::vector<std::string>&, std::string&) override {
        llamadas.push_back(op);
        return true;
    }
    std::string ultimo() override { return "OK"; }
};

struct Corrida : Instalacion {
    Corrida() {
        ajusta("ximpresora", {{"modelo", "3"}});
        carga();
        std::string texto =
            prueba::lee_archivo(fs::path(TARVESK_FUENTES) / "examples/reporte_x.txt");
        EXPECT_TRUE(llena_fiscal(t, lineas_de(texto)));
        documento = c / "reporte_x.txt";
        prueba::escribe_archivo(documento, texto);
        b.estado.c_arimprimir = documento.string();
    }
    std::size_t registradas() {
        std::size_t n = 0;
        if (!t.abrir("rreporte")) return 0;
        t.actual().recorre([&](dbf::Tabla&) { return ++n; });
        t.f_cerrar("rreporte");
        return n;
    }
    fs::path documento;
    SesionGrabada sesion;
};

TEST(ImprimirTicket, ArrancaAlMedioSegundoYSeCierraSolo) {
    Corrida r;
    imprimir_ticket f(r.b.kit);
    dentro([&](QWidget* w) {
        EXPECT_EQ(hijo<QLabel>(w, "titulo")->text(), "REPORTE-X");
        EXPECT_EQ(hijo<QLabel>(w, "estado")->text(), "Obteniendo Zetas");
        EXPECT_EQ(hijo<QLabel>(w, "contador")->text(), "00/00");
        avanza(r.b.reloj, 490ms);
        EXPECT_TRUE(r.sesion.llamadas.empty());
        avanza(r.b.reloj, 10ms);
        EXPECT_FALSE(w->isVisible());
    });
    f.imprime(r.t, r.sesion);
    EXPECT_FALSE(r.sesion.llamadas.empty());
    EXPECT_EQ(hijo<QLabel>(&f, "estado")->text(), "Finalizado");
    EXPECT_EQ(f.linea_tira(1)->text(), "");  // cleared by 33 empty lines
    EXPECT_FALSE(fs::exists(r.documento));
    EXPECT_GT(r.registradas(), 0u);
}

TEST(ImprimirTicket, EscapeAntesDeArrancarNoImprimeNadaPeroRegistra) {
    Corrida r;
    ASSERT_TRUE(r.t.crea("salida", campos_de("salida")));
    ASSERT_TRUE(r.t.actual().agrega({{"linea", "de un documento anterior"}}));
    imprimir_ticket f(r.b.kit);
    dentro([&](QWidget* w) {
        avanza(r.b.reloj, 300ms);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    f.imprime(r.t, r.sesion);
    EXPECT_TRUE(r.sesion.llamadas.empty());
    EXPECT_FALSE(fs::exists(r.documento));
    EXPECT_GT(r.registradas(), 0u);
    ASSERT_TRUE(r.t.abrir("salida"));
    EXPECT_EQ(r.t.actual().cuenta(), 0u);  // nothing was translated
}

}  // namespace
}  // namespace tarvesk::ui
