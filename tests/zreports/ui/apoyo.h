#pragma once
// An installation, the kit over its fake clock and recorder, and the PNP
// stand-in bound the way the program binds it, for the form tests.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <memory>

#include "../../fakes/impresora_falsa.h"
#include "../../uikit/ui/ayuda.h"
#include "../instalacion.h"
#include "../lectores.h"
#include "comun/texto.h"
#include "printing/familia.h"
#include "printing/motor.h"
#include "zreports/ui/entorno.h"

namespace tarvesk::ui {

// Tables and a family binding of a form's own, as a form opened without the
// main window has them.
struct EntornoPropio {
    explicit EntornoPropio(Kit& kit)
        : tablas(std::make_unique<Tablas>(kit.estado, kit.avisos, kit.reloj)),
          sesion(vincula(kit.estado, kit.avisos)),
          entorno{kit, *tablas, sesion.get(), {}, {}} {}
    std::unique_ptr<Tablas> tablas;
    std::unique_ptr<SesionImpresora> sesion;
    Entorno entorno;
};

class Formulario : public prueba::Instalacion {
  protected:
    Kit kit{e, reloj, avisos};
    std::unique_ptr<prueba::ImpresoraFalsa> impresora;
    std::unique_ptr<SesionImpresora> sesion;
    std::vector<std::vector<std::string>> impresos;  // the lines of fiscal at each printing run
    Entorno en{kit, t, nullptr, [this] { imprime(); }, {}};

    void SetUp() override {
        Instalacion::SetUp();
        e.c_modelo = "1";
        e.c_tipo = "1";
        e.c_puerto = "COM1";
        e.c_num_rif = "312345678";
        e.c_latrama = "PNP";
        std::filesystem::copy_file(std::filesystem::path(TARVESK_BIN) / "tramas" / "ztramapnp.dbf",
                                   raiz / "ztramapnp.dbf");
    }
    void TearDown() override {
        sesion.reset();
        Instalacion::TearDown();
    }

    // The PNP stand-in with `zetas` Z reports already closed.
    void con_pnp(int zetas = 0) {
        impresora = std::make_unique<prueba::ImpresoraFalsa>(prueba::ImpresoraFalsa::pnp);
        impresora->pon("registro", "EOA7001234");
        impresora->pon("rif", "J-31234567-8");
        impresora->pon("fecha", "240131");
        impresora->pon("hora", "1800");
        sesion = vincula(e, avisos, TARVESK_BANCO);
        en.sesion = sesion.get();
        ASSERT_TRUE(sesion->f_abrirpuerto());
        std::string buffer;
        for (int z = 1; z <= zetas; ++z) {
            impresora->pon("factura", std::to_string(z * 10));
            sesion->llama("PFrepz", {}, buffer);
        }
    }

    // The printing run the form asks for: the core engine over the session.
    void imprime() {
        impresos.push_back(fiscal());
        if (!sesion) return;
        PantallaTraza p;
        MotorImpresion(e, t, *sesion, reloj, p).imprime();
    }

    dbf::Valor campo(const char* tabla, const char* nombre) {
        dbf::Valor v;
        bool abierta = t.abierta(tabla);
        if (t.abrir(tabla) && t.actual().primero()) v = t.actual().valor(nombre);
        if (!abierta) t.f_cerrar(tabla);
        return v;
    }
    // The result of reading Z 5 to 7 of the stand-in with seven Zs closed
    // (invoices 10 a day): the message naming the export, and the workbook as
    // an independent reader opens it.
    void revisa_lectura_5_a_7(const QString& mensaje) {
        std::string base = "Z_EOA7001234_0005_0007";
        EXPECT_EQ(
            mensaje.toStdString(),
            "Archivo: " + base + " creado, se encuentra en la carpeta: " + raiz.string() + "/XLS/");
        bool ok = false;
        auto hoja = prueba::lee_con_python("lee_xls.py", raiz / "XLS" / (base + ".xls"), ok);
        ASSERT_TRUE(ok) << (hoja.empty() ? "" : hoja.back());
        ASSERT_EQ(hoja.size(), 5u);  // the sheet's name, the header and Z 5 to 7
        EXPECT_EQ(hoja[1].substr(0, 27), "t:maquina\tt:zeta\tt:fecha\tt:");
        const char* esperado[][3] = {{"0005", "00000041", "00000050"},
                                     {"0006", "00000051", "00000060"},
                                     {"0007", "00000061", "00000070"}};
        for (int i = 0; i < 3; ++i) {
            std::string fila = std::string("t:EOA7001234\tt:") + esperado[i][0] +
                               "\tf:2024-01-31\tt:" + esperado[i][1] + "\tt:" + esperado[i][2] +
                               "\t";
            EXPECT_EQ(hoja[i + 2].substr(0, fila.size()), fila);
        }
    }

    // A stored field as text: trimmed text, whole number, T or F.
    std::string guardado(const char* tabla, const char* nombre) {
        dbf::Valor v = campo(tabla, nombre);
        if (auto* s = std::get_if<std::string>(&v)) return recorta(*s);
        if (auto* d = std::get_if<double>(&v)) return con_decimales(*d, 0);
        if (auto* b = std::get_if<bool>(&v)) return *b ? "T" : "F";
        return "?";
    }
};

// Presses a button of the message box opened next.
inline void responde(QMessageBox::StandardButton boton, QString* texto = nullptr) {
    dentro([boton, texto](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caja);
        if (texto) *texto = caja->text();
        caja->button(boton)->click();
    });
}

// The text of the tagged message dialog opened next, which is then closed.
inline void lee_mensaje(QString& texto) {
    dentro([&texto](QWidget* w) {
        QWidget* m = w ? w->findChild<QWidget*>("mensaje") : nullptr;
        if (auto* l = qobject_cast<QLabel*>(m))
            texto = l->text();
        else if (auto* c = qobject_cast<QPlainTextEdit*>(m))
            texto = c->toPlainText();
        else
            texto = QStringLiteral("(sin mensaje)");
    });
}

}  // namespace tarvesk::ui
