#pragma once
// The title bar every window of the program draws instead of the system's:
// caption, drag to move, and the close button that is the window's cancel.
#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

namespace tarvesk::ui {

class titulo_ventana : public QWidget {
    Q_OBJECT
  public:
    explicit titulo_ventana(const QString& titulo, QWidget* padre = nullptr);

    void pon_titulo(const QString& titulo);
    QString titulo() const;
    void pon_color(const QColor& color);
    QColor color() const { return color_; }
    // Windows that report their focus show the close button only while active
    // and grey the bar meanwhile; the others show it always.
    void informa_foco(bool si);
    void activa(bool activa);
    bool esta_activa() const { return activa_; }

  signals:
    void cerrar();

  protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    void actualiza();

    QLabel* caption_;
    QToolButton* cierre_;
    QColor color_;
    bool informa_foco_ = false;
    bool activa_ = true;
    bool arrastre_ = false;
    QPoint agarre_;
};

}  // namespace tarvesk::ui
