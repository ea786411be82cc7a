#include "avisos_qt.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "qtexto.h"

namespace tarvesk::ui {

namespace {

QMessageBox::Icon icono_qt(Icono i) {
    switch (i) {
        case Icono::informacion:
            return QMessageBox::Information;
        case Icono::advertencia:
            return QMessageBox::Warning;
        case Icono::alto:
            return QMessageBox::Critical;
        case Icono::pregunta:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

void AvisosQt::aviso(const std::string& titulo, const std::string& texto, Icono icono) {
    QMessageBox caja(icono_qt(icono), qs(titulo), qs(texto), QMessageBox::Ok, padre_);
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
    caja.exec();
}

bool AvisosQt::pregunta(const std::string& titulo, const std::string& texto) {
    QMessageBox caja(QMessageBox::Question, qs(titulo), qs(texto),
                     QMessageBox::Yes | QMessageBox::No, padre_);
    caja.button(QMessageBox::Yes)->setText(QStringLiteral("S\u00ed"));
    caja.button(QMessageBox::No)->setText(QStringLiteral("No"));
    caja.setDefaultButton(QMessageBox::No);
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
    return caja.exec() == QMessageBox::Yes;
}

}  // namespace tarvesk::ui
