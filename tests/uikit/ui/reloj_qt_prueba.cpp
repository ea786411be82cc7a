#include "uikit/ui/reloj_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace tarvesk::ui {
namespace {

class Lienzo : public QWidget {
  public:
    int pintadas = 0, teclas = 0;

  protected:
    void paintEvent(QPaintEvent*) override { ++pintadas; }
    void keyPressEvent(QKeyEvent*) override { ++teclas; }
};

// This one test waits on the real clock, for 30 ms: it is what it checks.
TEST(RelojQt, LaEsperaPintaPeroNoEntregaTeclasNiTimers) {
    Lienzo w;
    w.resize(100, 60);
    w.show();
    QCoreApplication::processEvents();
    int antes = w.pintadas;
    bool disparado = false;
    QTimer::singleShot(0, [&] { disparado = true; });
    QCoreApplication::postEvent(&w,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    w.update();

    RelojQt reloj;
    auto t0 = reloj.ahora();
    reloj.espera(std::chrono::milliseconds(30));
    EXPECT_GE(reloj.ahora() - t0, std::chrono::milliseconds(30));
    EXPECT_GT(w.pintadas, antes);
    EXPECT_EQ(w.teclas, 0);
    EXPECT_FALSE(disparado);

    QCoreApplication::processEvents();  // afterwards both arrive, nothing lost
    EXPECT_EQ(w.teclas, 1);
    EXPECT_TRUE(disparado);
}

}  // namespace
}  // namespace tarvesk::ui
