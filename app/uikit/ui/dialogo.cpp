#include "dialogo.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include "estilo.h"

namespace tarvesk::ui {

Dialogo::Dialogo(const QString& titulo, QWidget* padre, Barra entrada) : QDialog(padre) {
    setWindowFlags((entrada == Barra::sin_entrada ? Qt::Tool : Qt::Dialog) |
                   Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setStyleSheet(estilo_kit());
    setWindowTitle(titulo);

    // A one-pixel border, since the system draws none.
    auto* exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    auto* marco = new QFrame(this);
    marco->setObjectName("marco");
    exterior->addWidget(marco);
    auto* capas = new QVBoxLayout(marco);
    capas->setContentsMargins(1, 1, 1, 1);
    capas->setSpacing(0);
    barra_ = new titulo_ventana(titulo, marco);
    cuerpo_ = new QWidget(marco);
    cuerpo_->setObjectName("cuerpo");
    capas->addWidget(barra_);
    capas->addWidget(cuerpo_, 1);
    connect(barra_, &titulo_ventana::cerrar, this, &QDialog::reject);
}

void Dialogo::pon_titulo(const QString& titulo) {
    setWindowTitle(titulo);
    barra_->pon_titulo(titulo);
}

void Dialogo::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activateWindow();
    if (centrada_) return;
    centrada_ = true;
    QScreen* pantalla = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    QRect r = frameGeometry();
    r.moveCenter(pantalla->availableGeometry().center());
    move(r.topLeft());
}

void Dialogo::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) barra_->activa(isActiveWindow());
    // The drawn title bar shows what the window's title says.
    if (e->type() == QEvent::WindowTitleChange && barra_) barra_->pon_titulo(windowTitle());
    QDialog::changeEvent(e);
}

}  // namespace tarvesk::ui
