// Pictures of every Z and configuration form as the user sees it, for the
// documentation. They land in $TARVESK_PANTALLAS (docs/pantallas to refresh
// the README's), else in the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEnterEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <cstdlib>

#include "../../uikit/ui/pantalla.h"
#include "../../zreports/ui/apoyo.h"
#include "config/ui/opciones_fiscal.h"
#include "config/ui/para_fiscal.h"
#include "config/ui/para_fiscaljj.h"
#include "uikit/ui/boton_cmd_img.h"
#include "zreports/ui/calendario2.h"
#include "zreports/ui/imprimez.h"
#include "zreports/ui/obtener_z.h"
#include "zreports/ui/reportes.h"
#include "zreports/ui/zeta_anterior.h"

namespace tarvesk::ui {
namespace {

// Saves the shown window; a blank picture (nothing drawn) fails.
void foto(QWidget* w, const char* nombre) {
    ASSERT_TRUE(w);
    w->show();
    guarda_pantalla(w, nombre);
}

class Pantallas : public Formulario {};

TEST_F(Pantallas, FormulariosDeZetas) {
    con_pnp(8);
    {
        obtener_z f(en);
        hijo<QSpinBox>(&f, "desde")->setValue(5);
        hijo<QSpinBox>(&f, "hasta")->setValue(8);
        hijo<QLineEdit>(&f, "destino")->setText("/home/tienda/tarvesk/XLS/");
        foto(&f, "obtener_z");
        // The image button's caption while the pointer is over it.
        QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(hijo<boton_cmd_img>(&f, "obtener")->boton(), &entra);
        foto(&f, "obtener_z_titulo");
    }
    {
        zeta_anterior f(en);
        hijo<QCheckBox>(&f, "por_fecha")->click();
        hijo<QLineEdit>(&f, "fecha_desde")->setText("01/02/2024");
        hijo<QLineEdit>(&f, "fecha_hasta")->setText("29/02/2024");
        foto(&f, "zeta_anterior");
    }
    {
        calendario2 c({2024, 2, 14});
        foto(&c, "calendario2");
    }
    ASSERT_TRUE(t.abrir("ximpresora"));
    ASSERT_TRUE(t.actual().reemplaza("fecha", dbf::FechaHora{{2024, 1, 31}, 18, 5, 12, 0}));
    t.cierra_todas();
    {
        reportes f(en);
        foto(&f, "reportes");
    }
    {
        imprimez f(en);
        foto(&f, "imprimez");
    }
}

TEST_F(Pantallas, FormulariosDeConfiguracion) {
    e.zempresa = "Comercial El Llano, C.A.";
    e.zrif = "J-31234567-8";
    {
        opciones_fiscal f(en);
        foto(&f, "opciones_fiscal");
    }
    ASSERT_TRUE(t.crea("salida", campos_de("salida")));
    const char* filas[][2] = {
        {"<FACTURA>", "PFabrefiscal(Cliente Contado,V-12345678-9)"},
        {"<RENGLON Harina PAN 1kg><CANTIDAD 2><PRECIO 1.75><IVA 1>",
         "PFrenglon(Harina PAN 1kg,00002000,00000175,1600)"},
        {"<RENGLON Aceite 1L><CANTIDAD 1><PRECIO 4.20><IVA 1>",
         "PFrenglon(Aceite 1L,00001000,00000420,1600)"},
        {"<PAGO EFECTIVO 10.00>", "PFtotal()"},
        {"<FIN>", "PFcierrafiscal()"},
    };
    for (auto& f : filas) ASSERT_TRUE(t.actual().agrega({{"recibe", f[0]}, {"linea", f[1]}}));
    t.cierra_todas();
    {
        para_fiscaljj v(t);
        foto(&v, "para_fiscaljj");
        EXPECT_EQ(celdas_cortadas(&v).join(u'\n').toStdString(), "");
    }

    escribe("z0007.txt",
            "0007,240131,1800,00000070,00000003,000000150000,000000002500,000001200000,"
            "000000192000,000000010000,000000001600,000000300000,000000024000,000000000000,"
            "000000000000,000000000000,000000000000,000000000000,000000000000,000000000000,"
            "000000000000,000000045000,000000001350,000000000000,000000000000");
    para_fiscal f(en);
    auto* pestanas = hijo<QTabWidget>(&f, "pestanas");
    const char* nombres[] = {"para_fiscal_impresora", "para_fiscal_tramas", "para_fiscal_estacion",
                             "para_fiscal_valores", "para_fiscal_sistema"};
    auto* ed = hijo<tramas_fiscales>(&f, "tramas_fiscales");
    dentro([this](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_TRUE(d);
        d->selectFile(QString::fromStdString((raiz / "z0007.txt").string()));
        QMetaObject::invokeMethod(d, "accept");
    });
    hijo<boton_cmd_img>(ed, "zeta")->boton()->click();
    hijo<QLineEdit>(ed, "valor")->setText("000001200000");
    hijo<QPushButton>(ed, "buscar")->click();
    hijo<QTabWidget>(ed, "interior")->setCurrentIndex(1);
    hijo<QCheckBox>(&f, "estacion")->setChecked(true);
    hijo<QLineEdit>(&f, "carpeta")->setText("/srv/tarvesk/");
    hijo<QLineEdit>(&f, "numero")->setText("7");
    hijo<QLineEdit>(&f, "nombre")->setText("CAJA 2");
    for (int i = 0; i < pestanas->count(); ++i) {
        pestanas->setCurrentIndex(i);
        foto(&f, nombres[i]);
    }
    // Each image button's caption while the pointer is over it.
    pestanas->setCurrentIndex(1);
    for (auto* b : ed->findChildren<boton_cmd_img*>()) {
        QEnterEvent entra(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b->boton(), &entra);
        EXPECT_FALSE(b->boton()->text().isEmpty()) << b->objectName().toStdString();
        EXPECT_EQ(textos_cortados(b), QStringList());
        QEvent sale(QEvent::Leave);
        QApplication::sendEvent(b->boton(), &sale);
    }
}

}  // namespace
}  // namespace tarvesk::ui
