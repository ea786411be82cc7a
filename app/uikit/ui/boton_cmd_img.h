#pragma once
// An image with an optional label under a transparent command button that
// covers the whole control; under the pointer the button shows itself and its
// caption. Image, label and button are enabled and disabled together.
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace tarvesk::ui {

struct OpcionesBoton {
    enum class Lado { abajo, derecha, izquierda };
    bool con_etiqueta = true;
    Lado lado_etiqueta = Lado::abajo;  // beside the image when the image sits right or left
    bool titulo_al_pasar = true;       // false: the caption never shows; a tooltip does
    bool imagen_ancho = false;         // image across the whole width
    bool imagen_cuadrada = false;
    int reduce = 0;  // image shrunk by this many pixels
};

class boton_cmd_img : public QWidget {
    Q_OBJECT
  public:
    boton_cmd_img(const QPixmap& imagen, const QString& etiqueta, const QString& titulo,
                  OpcionesBoton opciones = {}, QWidget* padre = nullptr);

    QPushButton* boton() const { return boton_; }
    bool resaltado() const { return resaltado_; }
    QSize sizeHint() const override;

  signals:
    void clicked();

  protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void resalta(bool si);
    QString titulo_visible();
    void acomoda();

    QPixmap original_;
    QString titulo_;
    OpcionesBoton op_;
    QLabel* imagen_;
    QLabel* etiqueta_;
    QPushButton* boton_;
    bool resaltado_ = false;
};

}  // namespace tarvesk::ui
