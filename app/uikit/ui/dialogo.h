#pragma once
// The frame of every window of the program: modal, on top, centred, no system
// title bar but our own, whose caption is also the window title (what a
// taskbar, a screen reader and a test see). Escape and the close button both
// cancel.
#include <QDialog>
#include <QVBoxLayout>

#include "titulo_ventana.h"

namespace tarvesk::ui {

class Dialogo : public QDialog {
    Q_OBJECT
  public:
    // Small dialogs (messages, the exit dialog) have no taskbar entry.
    enum class Barra { con_entrada, sin_entrada };
    Dialogo(const QString& titulo, QWidget* padre = nullptr, Barra barra = Barra::con_entrada);

    titulo_ventana* barra() const { return barra_; }
    // Where the window puts its controls, below the title bar.
    QWidget* cuerpo() const { return cuerpo_; }
    void pon_titulo(const QString& titulo);

  protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    titulo_ventana* barra_ = nullptr;
    QWidget* cuerpo_;
    bool centrada_ = false;
};

}  // namespace tarvesk::ui
