#pragma once
// The exit dialog: a sliding yes/no switch that starts at no, and the confirm
// button that grows out while the switch is on yes.
#include <QLabel>
#include <QPushButton>

#include "dialogo.h"
#include "kit.h"
#include "pulso.h"

namespace tarvesk::ui {

class Interruptor : public QWidget {
    Q_OBJECT
  public:
    Interruptor(Reloj& reloj, QWidget* padre = nullptr);
    bool si() const { return si_; }
    int perilla() const { return x_; }  // the knob's left edge
    void cambia();
    QSize sizeHint() const override { return {112, 44}; }
    // What the switch draws, for whoever measures it.
    static QString texto_si() { return QStringLiteral("S\u00cd"); }
    static QString texto_no() { return QStringLiteral("NO"); }
    QFont letra() const;
    QRect zona_texto() const;  // where the current side's text goes

  signals:
    void cambiado(bool si);

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent*) override;

  private:
    int destino() const;

    bool si_ = false;
    int x_ = 0;
    Pulso desliza_;
};

class salida2 : public Dialogo {
    Q_OBJECT
  public:
    salida2(Kit& kit, QWidget* padre = nullptr);
    Interruptor* interruptor() const { return interruptor_; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    void paso_boton();

    Kit& kit_;
    Interruptor* interruptor_;
    QPushButton* salir_;
    Pulso crece_;
};

}  // namespace tarvesk::ui
