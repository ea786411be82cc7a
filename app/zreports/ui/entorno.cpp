#include "entorno.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <cstdio>

#include "monitor/ui/menu.h"
#include "printing/familia.h"
#include "uikit/ui/qtexto.h"

namespace tarvesk::ui {

void PantallaTraza::anota(const std::string& texto) {
    std::fprintf(stderr, "tarvesk: %s\n", utf8_de_1252(texto).c_str());
}

void Entorno::imprimir() {
    if (imprime) {
        imprime();
        return;
    }
    if (!sesion) return;
    PantallaTraza p;
    MotorImpresion(kit.estado, tablas, *sesion, kit.reloj, p).imprime();
}

LecturaImpresora lee_impresora(Entorno& en) {
    LecturaImpresora l;
    if (!en.sesion) return l;
    l.identidad = en.sesion->f_maquinafiscal(l.zfiscal);
    l.datos = en.sesion->f_datosfiscales(l.zdatosf);
    l.est_001 = lee_estatus(en.kit.estado, archivo_identidad).value_or("");
    return l;
}

void AvisosFormulario::aviso(const std::string& titulo, const std::string& texto, Icono icono) {
    if (m_ == Mensajes::f_mmm)
        f_mmm(kit_, texto);
    else
        kit_.avisos.aviso(titulo, texto, icono);
}

bool AvisosFormulario::pregunta(const std::string& titulo, const std::string& texto) {
    QMessageBox caja(QMessageBox::Information, qs(titulo), qs(texto),
                     QMessageBox::Ok | QMessageBox::Cancel, padre_);
    caja.setObjectName("pregunta");
    caja.button(QMessageBox::Ok)->setText(QStringLiteral("Aceptar"));
    caja.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancelar"));
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
    return caja.exec() == QMessageBox::Ok;
}

void suelta_senales(QObject* formulario) {
    for (QObject* hijo : formulario->findChildren<QObject*>()) hijo->disconnect(formulario);
}

QString elige_carpeta(QWidget* padre, const QString& titulo, const QString& indicacion,
                      const QString& desde) {
    QFileDialog d(padre, titulo, desde);
    d.setObjectName("elige_carpeta");
    d.setFileMode(QFileDialog::Directory);
    d.setOption(QFileDialog::ShowDirsOnly);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setLabelText(QFileDialog::LookIn, indicacion);
    d.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    QString c = d.selectedFiles().front();
    return c.endsWith('/') ? c : c + '/';
}

Entorno entorno_de(MenuPrincipal& m) {
    return Entorno{m.kit, m.tablas, m.sesion, m.imprime, m.usuarios};
}

QVBoxLayout* capas_de(QWidget* cuerpo) {
    auto* capas = new QVBoxLayout(cuerpo);
    capas->setContentsMargins(18, 14, 18, 16);
    capas->setSpacing(12);
    return capas;
}

QSpinBox* spinner_z(const char* nombre, QWidget* padre) {
    auto* s = new QSpinBox(padre);
    s->setObjectName(nombre);
    s->setRange(1, 4000);
    s->setValue(1);
    s->setMinimumWidth(90);
    return s;
}

}  // namespace tarvesk::ui
