#pragma once
// The start-up's pictures, drawn at run time: the background of the stage
// screens, the splash's strips, the loading picture and the login's padlock.
#include <QLabel>
#include <QPixmap>

namespace tarvesk::ui::dibujo_inicio {

QPixmap fondo(QSize tam);
// Strip `n` (1 to 10) of the splash, `tam` each: together they draw a
// receipt leaving a printer with the program's name.
QPixmap franja(int n, QSize tam, const QString& programa);
// The loading screen's picture at `fase` (its animation step).
QPixmap cargando(int lado, int fase);
QPixmap candado(int lado);

}  // namespace tarvesk::ui::dibujo_inicio

namespace tarvesk::ui {

// A label written bottom to top.
class LetreroVertical : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override;
};

}  // namespace tarvesk::ui
