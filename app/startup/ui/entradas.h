#pragma once
// The start-up stage windows: the splash `entra0` with its sliding strips,
// the stage controller `entra1` with its fading welcome, and the loading
// screen `entra2`. Their animations beat on the program's clock.
#include <QDialog>
#include <QLabel>
#include <array>
#include <functional>

#include "uikit/ui/kit.h"
#include "uikit/ui/pulso.h"

namespace tarvesk::ui {

class entra0 : public QDialog {
    Q_OBJECT
  public:
    explicit entra0(Kit& kit, QWidget* padre = nullptr);
    QLabel* franja(int n) const { return franjas_.at(n - 1); }  // n from 1
    void corre();

  private:
    void paso();
    std::array<QLabel*, 10> franjas_{};
    Pulso pulso_;
};

class entra1 : public QDialog {
    Q_OBJECT
  public:
    // `etapa` runs what each stage tick of stages 1 and 2 opens.
    entra1(Kit& kit, std::function<void(int etapa)> etapa, QWidget* padre = nullptr);
    QLabel* bienvenida() const { return texto_; }
    int gris() const { return gris_; }
    // Shown full screen until the stage reaches 4 or more; returns la_etapa.
    int corre();

  protected:
    void resizeEvent(QResizeEvent*) override;
    void reject() override {}  // only the stages close it

  private:
    void funde();
    void tic();
    Kit& kit_;
    std::function<void(int)> etapa_;
    QLabel* fondo_;
    QLabel* texto_;
    int gris_ = 0;
    Pulso fundido_;
    Pulso etapas_;
};

class entra2 : public QDialog {
    Q_OBJECT
  public:
    explicit entra2(Kit& kit, const std::string& fabricante, QWidget* padre = nullptr);
    void corre();  // sets la_etapa 2 when it closes
    int ancho_barra() const;

  protected:
    void resizeEvent(QResizeEvent*) override;
    void reject() override {}

  private:
    void coloca();
    void mueve();
    void crece();
    void desvanece();
    Kit& kit_;
    QLabel* fondo_;
    QLabel* imagen_;
    QLabel* titulo_;
    QLabel* pie_;
    QLabel* cargando_;
    QWidget* barra_;
    QWidget* relleno_;
    int fase_ = 0;
    int opacidad_ = 255;
    bool colocado_ = false;
    Pulso movimiento_;
    Pulso progreso_;
    Pulso fundido_;
};

}  // namespace tarvesk::ui
