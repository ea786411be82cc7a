// The program's start: a second instance, the global error dialog, and the
// stages from the splash to the main window with their animations.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "banco.h"
#include "comun/ajustes.h"
#include "monitor/ui/inicio.h"
#include "startup/ui/aplicacion.h"
#include "startup/ui/entradas.h"
#include "startup/ui/programa.h"

namespace tarvesk::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs `accion` once a modal window with this title is up.
void cuando_abra(const QString& titulo, std::function<void(QWidget*)> accion) {
    auto* t = new QTimer(qApp);
    QObject::connect(t, &QTimer::timeout, [t, titulo, accion] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->windowTitle() != titulo) return;
        t->stop();
        t->deleteLater();
        accion(w);
        if (w->isVisible()) w->close();
    });
    t->start(0);
}

QProcess* tarvesk(const fs::path& carpeta, const QString& runtime) {
    auto* p = new QProcess;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p->setProcessEnvironment(env);
    p->setProgram(QStringLiteral(TARVESK_BIN "/tarvesk"));
    p->setArguments({"--carpeta", QString::fromStdString(carpeta.string())});
    p->start();
    return p;
}

TEST(Instancia, LaSegundaTerminaEnseguidaSinTocarNingunaTabla) {
    if (!fs::exists(TARVESK_BIN "/tarvesk")) GTEST_SKIP() << "tarvesk no construido";
    EXPECT_TRUE(ya_abierta(""));
    Instalacion in;
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::unique_ptr<QProcess> primera(tarvesk(in.c.ruta(), runtime.path()));
    // The first one loads its state: `fiscal` is made anew at every start.
    for (int i = 0; i < 200 && !fs::exists(in.c / "fiscal.dbf"); ++i) QTest::qWait(25);
    ASSERT_TRUE(fs::exists(in.c / "fiscal.dbf"));
    ASSERT_EQ(primera->state(), QProcess::Running);
    fs::remove(in.c / "fiscal.dbf");

    std::unique_ptr<QProcess> segunda(tarvesk(in.c.ruta(), runtime.path()));
    ASSERT_TRUE(segunda->waitForFinished(5000));
    EXPECT_EQ(segunda->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segunda->exitCode(), 0);
    EXPECT_EQ(segunda->readAllStandardError(), "");
    EXPECT_FALSE(fs::exists(in.c / "fiscal.dbf"));
    EXPECT_EQ(primera->state(), QProcess::Running);
    primera->kill();
    primera->waitForFinished(5000);
}

// A control whose event handler fails the way an unexpected error would.
class Fallona : public QWidget {
  public:
    using QWidget::QWidget;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error(
                "tabla da\xC3\xB1"
                "ada");
        return QWidget::event(e);
    }
};

TEST(ErrorGlobal, CancelarYCerrarLaSalidaSigueConSwsalida) {
    auto* app = qobject_cast<AplicacionTarvesk*>(qApp);
    ASSERT_TRUE(app);
    Banco b;
    DatosSoporte s;
    s.telefono = "0212-5550000";
    s.mensajeria = "0414-5551111";
    app->pon_kit(&b.kit, s, [] { return std::string("fiscal"); });
    Fallona f;
    f.setObjectName("menu1");
    QString texto;
    bool salida_vista = false;
    cuando_abra("TOME NOTA POR FAVOR", [&](QWidget* w) {
        auto* caja = qobject_cast<QMessageBox*>(w);
        ASSERT_TRUE(caja);
        texto = caja->text();
        EXPECT_EQ(caja->icon(), QMessageBox::Critical);
        cuando_abra("Salida del Sistema", [&](QWidget*) { salida_vista = true; });
        caja->button(QMessageBox::Cancel)->click();
    });
    QEvent ev(QEvent::User);
    QCoreApplication::sendEvent(&f, &ev);  // the handler's error ends here, not in the test
    app->pon_kit(nullptr, {}, {});
    QStringList lineas = texto.split('\n');
    ASSERT_EQ(lineas.size(), 9) << texto.toStdString();
    EXPECT_EQ(lineas[0], "COMUNIQUESE CON SOPORTE AL 0212-5550000 Y");
    EXPECT_EQ(lineas[3], "Mensage del Error: tabla da\u00f1ada");
    EXPECT_EQ(lineas[6], "Error ubicado en: menu1");
    EXPECT_EQ(lineas[7], "Area en uso: fiscal");
    EXPECT_EQ(lineas[8], "Puede tomar un Capture y enviarlo al WS 0414-5551111");
    EXPECT_TRUE(salida_vista);
    EXPECT_TRUE(b.estado.swsalida);
    EXPECT_FALSE(b.estado.swsalir);
}

TEST(ErrorGlobal, AceptarSigueSinSwsalida) {
    auto* app = qobject_cast<AplicacionTarvesk*>(qApp);
    Banco b;
    app->pon_kit(&b.kit, {}, {});
    cuando_abra("TOME NOTA POR FAVOR", [](QWidget* w) {
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    Fallona f;
    QEvent ev(QEvent::User);
    QCoreApplication::sendEvent(&f, &ev);
    app->pon_kit(nullptr, {}, {});
    EXPECT_FALSE(b.estado.swsalida);
}

// The clock moves on its own while the stages run, as time would; each
// window's beats then run on their own timers (a stage tick that opened the
// next window is still running, so one timer could not drive them all).
struct Marcha {
    explicit Marcha(RelojFalso& r) {
        QObject::connect(&t, &QTimer::timeout, [&r] { r.avanza(20ms); });
        t.start(1);
    }
    QTimer t;
};

TEST(Etapas, DelSplashALaVentanaPrincipalConIngresoAutomatico) {
    Instalacion in;
    ASSERT_TRUE(escribe_ajuste(ajustes_estacion(in.b.estado), "automatico", "si"));
    RelojFalso reloj;
    Programa p(reloj, in.c.ruta(), sin_formularios);
    p.carga();
    std::vector<std::string> vistos;
    int etapa_en_inicio = -1;
    // Each stage window as it comes up, and what its animation did.
    auto* vigia = new QTimer(qApp);
    QObject::connect(vigia, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (!vistos.empty() && vistos.back() == w->objectName().toStdString())) return;
        vistos.push_back(w->objectName().toStdString());
    });
    vigia->start(0);
    p.al_abrir_inicio = [&](inicio& w) {
        etapa_en_inicio = p.estado.la_etapa;
        p.estado.swsalir = true;
        QTimer::singleShot(0, &w, &QWidget::close);
    };
    Marcha marcha(reloj);
    EXPECT_EQ(p.corre(), 0);
    delete vigia;
    EXPECT_EQ(vistos, (std::vector<std::string>{"entra0", "entra1", "entra2"}));
    EXPECT_EQ(etapa_en_inicio, 4);
    EXPECT_EQ(p.estado.c_usuario, "USUARIO INICIAL");
}

TEST(Etapas, LoginCanceladoTerminaSinVentanaPrincipal) {
    Instalacion in;
    RelojFalso reloj;
    Programa p(reloj, in.c.ruta(), sin_formularios);
    p.carga();
    bool principal = false;
    p.al_abrir_inicio = [&](inicio&) { principal = true; };
    cuando_abra("Seguridad - Tarvesk", [](QWidget* w) { w->close(); });
    Marcha marcha(reloj);
    EXPECT_EQ(p.corre(), 1);
    EXPECT_FALSE(principal);
    EXPECT_EQ(p.estado.la_etapa, 5);
    EXPECT_TRUE(p.estado.swsalida);
}

TEST(Etapas, AnimacionesDeLasEntradas) {
    Banco b;
    b.estado.mi_programa = "Tarvesk";
    b.estado.mi_version = "v1.83";
    {
        entra0 s(b.kit);
        EXPECT_EQ(b.estado.la_etapa, 1);
        EXPECT_EQ(s.franja(1)->x(), -400);
        EXPECT_EQ(s.franja(2)->x(), 400);
        dentro([&](QWidget* w) {
            avanza(b.reloj, 500ms);  // ten steps of 20 px
            EXPECT_EQ(s.franja(1)->x(), -200);
            EXPECT_EQ(s.franja(2)->x(), 200);
            avanza(b.reloj, 500ms);
            EXPECT_EQ(s.franja(3)->x(), 0);
            avanza(b.reloj, 50ms);  // a step where nothing moved closes it
            EXPECT_FALSE(w->isVisible());
        });
        s.corre();
    }
    {
        entra2 c(b.kit, "Sistemas del Valle, C.A.");
        dentro([&](QWidget* w) {
            EXPECT_EQ(b.estado.la_etapa, 0);  // reset while it is open
            auto* cargando = hijo<QLabel>(w, "cargando");
            for (int i = 0; i < 400 && cargando->isHidden(); ++i) avanza(b.reloj, 20ms);
            EXPECT_FALSE(cargando->isHidden());
            auto* imagen = hijo<QLabel>(w, "imagen");
            EXPECT_GE(imagen->y() - hijo<QLabel>(w, "proyecto")->y(), 80);
            EXPECT_GE(hijo<QLabel>(w, "pie")->y(), imagen->y() + imagen->height());
            avanza(b.reloj, 8ms * 40);
            EXPECT_EQ(c.ancho_barra(), 160);
            avanza(b.reloj, 8ms * 40);
            EXPECT_EQ(c.ancho_barra(), 316);
            avanza(b.reloj, 30ms * 24);
            EXPECT_TRUE(w->isVisible());
            EXPECT_NEAR(w->windowOpacity(), 15 / 255.0, 0.01);
            avanza(b.reloj, 30ms);
            EXPECT_FALSE(w->isVisible());
        });
        c.corre();
        EXPECT_EQ(b.estado.la_etapa, 2);
    }
}

}  // namespace
}  // namespace tarvesk::ui
