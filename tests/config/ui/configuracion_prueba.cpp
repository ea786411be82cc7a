// The configuration forms driven by object name: the options menu and its
// hidden way into the last-print view, the parameters' tabs and their
// fields, and the Z layout editor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEnterEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../../zreports/ui/apoyo.h"
#include "config/ui/opciones_fiscal.h"
#include "config/ui/para_fiscal.h"
#include "config/ui/para_fiscaljj.h"
#include "uikit/ui/boton_cmd_img.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {
namespace {

namespace fs = std::filesystem;

// Closes every window named `nombre` that a nested event loop shows, and
// counts them: a window that should not open is seen, not waited on forever.
class Vigia {
  public:
    explicit Vigia(const char* nombre) : nombre_(nombre) {
        QObject::connect(&t_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == nombre_ && w->isVisible()) {
                    ++vistas;
                    w->close();
                }
        });
        t_.start(0);
    }
    int vistas = 0;

  private:
    QString nombre_;
    QTimer t_;
};

void clic_derecho(QWidget* w) {
    QTest::mouseClick(w, Qt::RightButton);
}

void entra(QWidget* w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w, &e);
}

class Opciones : public Formulario {};

TEST_F(Opciones, CincoClicsDerechosAbrenLaUltimaImpresion) {
    ASSERT_TRUE(t.crea("salida", campos_de("salida")));
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(t.actual().agrega({{"linea", "PFrenglon(" + std::to_string(i) + ")"},
                                       {"recibe", "<RENGLON " + std::to_string(i) + ">"}}));
    t.cierra_todas();
    e.zempresa = "Comercial El Llano, C.A.";
    e.zrif = "J-31234567-8";
    opciones_fiscal f(en);
    f.show();
    EXPECT_EQ(hijo<QLineEdit>(&f, "empresa")->text(), "Comercial El Llano, C.A.");
    EXPECT_TRUE(hijo<QLineEdit>(&f, "rif")->isReadOnly());
    auto* boton = hijo<QPushButton>(&f, "impresora_sistema");
    Vigia vigia("para_fiscaljj");
    for (int i = 0; i < 4; ++i) clic_derecho(boton);
    EXPECT_EQ(vigia.vistas, 0);
    EXPECT_EQ(f.clics_derechos(), 4);

    int enviado_en = -1;
    std::vector<QString> cabeceras;
    dentro([&](QWidget* w) {
        auto* recibidos = hijo<QTableWidget>(w, "recibidos");
        auto* enviados = hijo<QTableWidget>(w, "enviados");
        cabeceras = {recibidos->horizontalHeaderItem(0)->text(),
                     enviados->horizontalHeaderItem(0)->text(),
                     hijo<QTabWidget>(w, "pestanas")->tabText(0)};
        EXPECT_EQ(enviados->rowCount(), 3);
        EXPECT_EQ(enviados->item(2, 0)->text(), "PFrenglon(3)");
        recibidos->setCurrentCell(2, 0);
        enviado_en = enviados->currentRow();
        EXPECT_EQ(recibidos->editTriggers(), QAbstractItemView::NoEditTriggers);
    });
    clic_derecho(boton);  // the fifth
    EXPECT_EQ(enviado_en, 2);
    EXPECT_EQ(cabeceras, (std::vector<QString>{"DATOS RECIBIDOS EN EL MONITOR FISCAL",
                                               "COMANDOS ENVIADOS A LA IMPRESORA FISCAL",
                                               QStringLiteral("Ultima Impresión")}));
    EXPECT_EQ(f.clics_derechos(), 0);  // five more are needed now
    for (int i = 0; i < 4; ++i) clic_derecho(boton);
    EXPECT_EQ(vigia.vistas, 0);
}

TEST_F(Opciones, EntrarEnElBotonReiniciaLaCuenta) {
    opciones_fiscal f(en);
    f.show();
    auto* boton = hijo<QPushButton>(&f, "impresora_sistema");
    Vigia vigia("para_fiscaljj");
    for (int i = 0; i < 3; ++i) clic_derecho(boton);
    entra(boton);
    EXPECT_EQ(f.clics_derechos(), 0);
    for (int i = 0; i < 4; ++i) clic_derecho(boton);
    EXPECT_EQ(vigia.vistas, 0);
}

TEST_F(Opciones, RechazarLaConfirmacionNoAbreLosParametros) {
    opciones_fiscal f(en);
    f.show();
    Vigia vigia("para_fiscal");
    QString texto;
    dentro([&](QWidget* w) {
        texto = hijo<QTextEdit>(w, "mensaje")->toPlainText();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    hijo<QPushButton>(&f, "impresora_sistema")->click();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Guarde o copie en lugar seguro la información")));
    EXPECT_EQ(vigia.vistas, 0);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(Opciones, CambiarLaFamiliaCierraLasOpciones) {
    opciones_fiscal f(en);
    f.show();
    QString abierta;
    dentro([&](QWidget* confirma) {
        dentro([&](QWidget* w) {
            abierta = w->windowTitle();
            auto* modelo = hijo<QComboBox>(w, "modelo");
            modelo->setCurrentIndex(1);  // The Factory
            emit modelo->activated(1);
            QTest::keyClick(w, Qt::Key_Escape);
        });
        hijo<QPushButton>(confirma, "aceptar")->click();
    });
    hijo<QPushButton>(&f, "impresora_sistema")->click();
    EXPECT_EQ(abierta, QStringLiteral("Parámetros del Sistema"));
    EXPECT_TRUE(e.swsalida);
    EXPECT_EQ(e.c_modelo, "2");
    EXPECT_EQ(e.c_nomimpre, "The Factory");
    EXPECT_FALSE(f.isVisible());
}

class Parametros : public Formulario {};

TEST_F(Parametros, PestanasEnSuOrden) {
    para_fiscal f(en);
    auto* p = hijo<QTabWidget>(&f, "pestanas");
    QStringList tabs;
    for (int i = 0; i < p->count(); ++i) tabs << p->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Impresora", "Tramas Fiscales", QStringLiteral("Estación"),
                                 "Valores IMP", "Sistema"}));
}

TEST_F(Parametros, FormatoDeFechaSoloLasCuatroFormas) {
    para_fiscal f(en);
    f.show();
    QApplication::setActiveWindow(&f);
    auto* caja = hijo<QLineEdit>(&f, "ffecha");
    caja->clear();
    caja->setFocus();
    QTest::keyClicks(caja, "ddmmaaaa");
    EXPECT_EQ(caja->text(), "DDMMAAAA");
    emit caja->editingFinished();
    EXPECT_EQ(guardado("xsistema", "ffecha"), "DDMMAAAA");

    caja->clear();
    QTest::keyClicks(caja, "mmaa");
    hijo<QLineEdit>(&f, "tf_lm")->setFocus();
    emit caja->editingFinished();
    QApplication::processEvents();
    EXPECT_EQ(guardado("xsistema", "ffecha"), "DDMMAAAA");
    EXPECT_TRUE(caja->property("rechazado").toBool());
    EXPECT_TRUE(caja->hasFocus());

    caja->setText("DDMMAA");
    emit caja->editingFinished();
    EXPECT_EQ(guardado("xsistema", "ffecha"), "DDMMAA");
    EXPECT_FALSE(caja->property("rechazado").toBool());
}

// A refused value is not stored, keeps the focus and says why; a good one
// after it is stored.
TEST_F(Parametros, ValoresFueraDeRangoSeRechazanConSuMotivo) {
    para_fiscal f(en);
    f.show();
    QApplication::setActiveWindow(&f);
    struct Caso {
        const char *tabla, *campo, *malo, *bueno, *guardado, *motivo;
    } casos[] = {
        {"ximpresora", "puerta", "46205ABC", "9100", "9100", "1 a 65535"},
        {"ximpresora", "puerta", "65536", "65535", "65535", "1 a 65535"},
        {"xsistema", "tf_lm", "0", "12", "12",
         "Longitud del Monto debe ser un n\xFAmero de 1 a 14."},
        {"xsistema", "tf_lc", "999", "14", "14",
         "Longitud de la Cantidad debe ser un n\xFAmero de 1 a 14."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.malo);
        auto* caja = hijo<QLineEdit>(&f, c.campo);
        auto* pestanas = hijo<QTabWidget>(&f, "pestanas");
        for (int i = 0; i < pestanas->count(); ++i)
            if (pestanas->widget(i)->isAncestorOf(caja)) pestanas->setCurrentIndex(i);
        std::string antes = guardado(c.tabla, c.campo);
        avisos.mensajes.clear();
        caja->setFocus();
        caja->setText(c.malo);
        emit caja->editingFinished();
        QApplication::processEvents();
        EXPECT_EQ(guardado(c.tabla, c.campo), antes);
        EXPECT_TRUE(caja->property("rechazado").toBool());
        EXPECT_TRUE(caja->hasFocus());
        ASSERT_EQ(avisos.mensajes.size(), 1u);
        EXPECT_NE(avisos.mensajes[0].texto.find(c.motivo), std::string::npos)
            << avisos.mensajes[0].texto;
        EXPECT_EQ(avisos.mensajes[0].icono, Icono::advertencia);

        caja->setText(c.bueno);
        emit caja->editingFinished();
        EXPECT_EQ(recorta(guardado(c.tabla, c.campo)), c.guardado);
        EXPECT_FALSE(caja->property("rechazado").toBool());
        EXPECT_EQ(avisos.mensajes.size(), 1u);
    }
    // A blank port is no network printer, not an error.
    auto* puerta = hijo<QLineEdit>(&f, "puerta");
    puerta->clear();
    emit puerta->editingFinished();
    EXPECT_EQ(recorta(guardado("ximpresora", "puerta")), "");
}

// Paths and footers keep the letters as they were typed; the parameters
// warn when the watched folder is not there, and store it all the same.
TEST_F(Parametros, RutasYPiesComoSeEscribenYCarpetaQueNoExiste) {
    fs::create_directories(raiz / "Entrada");
    const std::string existe = (raiz / "Entrada").string() + "/Factura.txt";
    const std::string falta = (raiz / "ENTRADA").string() + "/Factura.txt";
    para_fiscal f(en);
    f.show();
    QApplication::setActiveWindow(&f);
    struct Caso {
        const char *tabla, *campo;
        std::string texto;
    } casos[] = {
        {"xsistema", "archifis", existe},
        {"xsistema", "mensa", "Mensajes/Caja1"},
        {"zestacion", "carpeta", "/srv/Tarvesk/"},
        {"ximpresora", "pie1", "Gracias por su Compra"},
        {"ximpresora", "pie3", "gRACIAS pOR sU cOMPRA"},
    };
    for (const auto& c : casos) {
        auto* caja = hijo<QLineEdit>(&f, c.campo);
        caja->clear();
        QTest::keyClicks(caja, qs(c.texto));
        emit caja->editingFinished();
        EXPECT_EQ(recorta(guardado(c.tabla, c.campo)), c.texto);
    }
    avisos.mensajes.clear();
    auto* archivo = hijo<QLineEdit>(&f, "archifis");
    archivo->setText(qs(existe));
    emit archivo->editingFinished();
    EXPECT_TRUE(avisos.mensajes.empty());
    archivo->setText(qs(falta));
    emit archivo->editingFinished();
    EXPECT_EQ(recorta(guardado("xsistema", "archifis")), falta);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_NE(avisos.mensajes[0].texto.find("no existe: " + (raiz / "ENTRADA").string()),
              std::string::npos)
        << avisos.mensajes[0].texto;
}

TEST_F(Parametros, TreintaYDosBitsSoloParaDornixYSeDesmarca) {
    para_fiscal f(en);  // the pristine copy holds model 3, Dornix
    auto* modelo = hijo<QComboBox>(&f, "modelo");
    auto* bits = hijo<QCheckBox>(&f, "bits32");
    EXPECT_EQ(modelo->currentText(), "3 = Dornix");
    EXPECT_TRUE(bits->isVisibleTo(&f));
    bits->click();
    EXPECT_EQ(guardado("ximpresora", "bits32"), "T");
    bits->click();  // a tick given by mistake can be taken back
    EXPECT_FALSE(bits->isChecked());
    EXPECT_EQ(guardado("ximpresora", "bits32"), "F");
    modelo->setCurrentIndex(0);
    emit modelo->activated(0);
    EXPECT_FALSE(bits->isVisibleTo(&f));
    EXPECT_EQ(guardado("ximpresora", "modelo"), "1");

    auto* puerto = hijo<QComboBox>(&f, "puerto");
    puerto->setCurrentIndex(3);
    emit puerto->activated(3);
    EXPECT_EQ(guardado("ximpresora", "puerto"), "COM4");
    // The two-digit ports that the command line and the installation accept.
    const int com12 = puerto->findText("COM12");
    ASSERT_GE(com12, 0);
    EXPECT_EQ(puerto->itemText(puerto->count() - 1), "COM99");
    puerto->setCurrentIndex(com12);
    emit puerto->activated(com12);
    EXPECT_EQ(guardado("ximpresora", "puerto"), "COM12");
}

TEST_F(Parametros, TiempoDeEsperaSinReiniciar) {
    e.c_tiempo = 2;
    e.c_modelo = "3";
    {
        para_fiscal f(en);
        auto* tiempo = hijo<QLineEdit>(&f, "tiempo");
        tiempo->setText("9");
        emit tiempo->editingFinished();
        f.reject();
    }
    EXPECT_EQ(e.c_tiempo, 9);
    EXPECT_FALSE(e.swsalida);
}

TEST_F(Parametros, ArchivoFiscalYColaDeImpresion) {
    para_fiscal f(en);
    auto* archivo = hijo<QLineEdit>(&f, "archifis");
    archivo->setText("/red/fac*.txt");
    emit archivo->editingFinished();
    EXPECT_EQ(archivo->text(), "/red/fac.txt");
    hijo<QCheckBox>(&f, "colaimpre")->click();
    EXPECT_EQ(guardado("xsistema", "colaimpre"), "2");
    archivo->setText("/red/fac*.txt");
    emit archivo->editingFinished();
    EXPECT_EQ(guardado("xsistema", "archifis"), "/red/fac*.txt");
    f.reject();
    EXPECT_TRUE(e.c_colai);
}

TEST_F(Parametros, CamposDeEstacionSoloSiEsEstacion) {
    para_fiscal f(en);
    hijo<QTabWidget>(&f, "pestanas")->setCurrentIndex(2);
    auto* es = hijo<QCheckBox>(&f, "estacion");
    auto* valores = hijo<QGroupBox>(&f, "valores_estacion");
    EXPECT_FALSE(valores->isVisibleTo(&f));
    es->click();
    EXPECT_TRUE(valores->isVisibleTo(&f));
    EXPECT_EQ(guardado("zestacion", "tipo"), "T");

    fs::create_directories(raiz / "servidor");
    auto* carpeta = hijo<QLineEdit>(&f, "carpeta");
    carpeta->setText(QString::fromStdString((raiz / "servidor").string() + "/"));
    emit carpeta->editingFinished();
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto, "La carpeta indicada no contiene el Sistema...");
    EXPECT_EQ(guardado("zestacion", "carpeta"), (raiz / "servidor").string() + "/");  // kept
    std::ofstream(raiz / "servidor" / "tarvesk") << "";
    emit carpeta->editingFinished();
    EXPECT_EQ(avisos.mensajes.size(), 1u);
    es->click();
    EXPECT_FALSE(valores->isVisibleTo(&f));
}

class EditorTramas : public Formulario {
  protected:
    // The sample file chosen in the file picker the "Zeta" button opens.
    void elige(tramas_fiscales* ed, const fs::path& archivo) {
        dentro([archivo](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_TRUE(d);
            d->selectFile(QString::fromStdString(archivo.string()));
            QMetaObject::invokeMethod(d, "accept");
        });
        hijo<boton_cmd_img>(ed, "zeta")->boton()->click();
    }
};

TEST_F(EditorTramas, NombreEscritoCreaLaTramaDesdeLaPlantilla) {
    para_fiscal f(en);
    auto* nombre = hijo<QComboBox>(&f, "nombre_trama");
    nombre->setEditText("abc 12-x");
    emit nombre->lineEdit()->editingFinished();
    EXPECT_EQ(nombre->currentText(), "ABC12X");
    EXPECT_GE(nombre->findText("ABC12X"), 0);
    EXPECT_TRUE(busca_sin_caso(raiz, "ztramaabc12x.dbf").has_value());
    EXPECT_EQ(guardado("ximpresora", "ntrama"), "ABC12X");
    EXPECT_EQ(hijo<QTableWidget>(&f, "cadena")->rowCount(), 22);

    nombre->setEditText("");
    emit nombre->lineEdit()->editingFinished();  // refused
    EXPECT_EQ(guardado("ximpresora", "ntrama"), "ABC12X");
}

TEST_F(EditorTramas, BuscarAsignarYReponer) {
    para_fiscal f(en);
    auto* ed = hijo<tramas_fiscales>(&f, "tramas_fiscales");
    auto* nombre = hijo<QComboBox>(&f, "nombre_trama");
    nombre->setEditText("prueba");
    emit nombre->lineEdit()->editingFinished();
    escribe("muestra.txt", "A,12,5");
    elige(ed, raiz / "muestra.txt");
    auto* trama = hijo<QPlainTextEdit>(&f, "trama");
    EXPECT_EQ(trama->toPlainText(), "A,12,5");
    auto* separador = hijo<QTableWidget>(&f, "separador");
    auto* campo = hijo<QComboBox>(&f, "campo");
    ASSERT_GT(campo->count(), 0);
    int registro = campo->itemData(0).toInt();  // the first numeric value
    QString sin_leer = separador->item(registro - 1, 2)->text();

    // Two right-clicks copy the selection into "Valor".
    QTextCursor c = trama->textCursor();
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    trama->setTextCursor(c);
    QTest::mouseClick(trama->viewport(), Qt::RightButton);
    EXPECT_TRUE(hijo<QLineEdit>(&f, "valor")->text().isEmpty());
    QTest::mouseClick(trama->viewport(), Qt::RightButton);
    EXPECT_EQ(hijo<QLineEdit>(&f, "valor")->text(), "12");
    EXPECT_EQ(QApplication::clipboard()->text(), "12");

    hijo<QPushButton>(&f, "buscar")->click();
    EXPECT_EQ(hijo<QLineEdit>(&f, "ubicacion")->text(), "2");
    hijo<QPushButton>(&f, "asignar")->click();
    EXPECT_EQ(separador->item(registro - 1, 1)->text(), "2");
    EXPECT_EQ(separador->item(registro - 1, 2)->text().trimmed(), "0.12");

    hijo<boton_cmd_img>(&f, "origen")->boton()->click();
    EXPECT_EQ(separador->item(registro - 1, 1)->text(), "0");
    EXPECT_EQ(separador->item(registro - 1, 2)->text(), sin_leer);
    EXPECT_NE(sin_leer.trimmed(), "0.12");
}

TEST_F(EditorTramas, CeldasEditablesDentroDeSuRango) {
    para_fiscal f(en);
    auto* ed = hijo<tramas_fiscales>(&f, "tramas_fiscales");
    auto* cadena = hijo<QTableWidget>(&f, "cadena");
    EXPECT_FALSE(cadena->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(cadena->item(0, 1)->flags() & Qt::ItemIsEditable);
    cadena->item(0, 1)->setText("7");
    QApplication::processEvents();
    EXPECT_EQ(ed->editor().registros()[0].inicio, 7);
    cadena->item(0, 2)->setText("6");
    QApplication::processEvents();
    EXPECT_EQ(ed->editor().registros()[0].largo, 6);
    cadena->item(0, 2)->setText("0");  // a length of 0 is refused
    QApplication::processEvents();
    EXPECT_EQ(ed->editor().registros()[0].largo, 6);
    EXPECT_EQ(cadena->item(0, 2)->text(), "6");
    cadena->item(0, 2)->setText("100");  // beyond the field's two digits
    QApplication::processEvents();
    EXPECT_EQ(ed->editor().registros()[0].largo, 6);
    ASSERT_EQ(avisos.mensajes.size(), 2u);
    for (const auto& m : avisos.mensajes)
        EXPECT_EQ(m.texto, "La longitud debe estar entre 1 y 99.");
    cadena->item(0, 2)->setText("99");
    QApplication::processEvents();
    EXPECT_EQ(ed->editor().registros()[0].largo, 99);
    EXPECT_EQ(cadena->item(0, 1)->text(), "7");
}

}  // namespace
}  // namespace tarvesk::ui
