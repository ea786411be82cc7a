#include "atajo_calculadora.h"

#include <QApplication>
#include <QKeyEvent>

namespace tarvesk::ui {

AtajoCalculadora::AtajoCalculadora(Kit& kit, QObject* padre) : QObject(padre), kit_(kit) {
    qApp->installEventFilter(this);
}

AtajoCalculadora::~AtajoCalculadora() {
    if (qApp) qApp->removeEventFilter(this);
}

bool AtajoCalculadora::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    ultima_f3_ = k->key() == Qt::Key_F3;
    if (!ultima_f3_ || k->isAutoRepeat()) return false;
    if (abierta_) return true;  // the calculator is already in front
    Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
    bool f3 = m == Qt::NoModifier;
    bool ctrl_f3 = m == Qt::ControlModifier && ctrl_f3_;
    if (!f3 && !ctrl_f3) return false;
    abierta_ = true;
    abre_calculadora(kit_);
    abierta_ = false;
    ctrl_f3_ = true;
    return true;
}

}  // namespace tarvesk::ui
