#include "aplicacion.h"

#include "printing/familia.h"

#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "uikit/ui/qtexto.h"
#include "uikit/ui/traducciones.h"

namespace tarvesk::ui {

namespace {

// Where the widget sits: "inicio.menu1", the form and the control.
std::string ubicacion(QObject* o) {
    std::string s;
    for (QObject* p = o; p; p = p->parent()) {
        QString n = p->objectName();
        if (n.isEmpty()) n = QString::fromLatin1(p->metaObject()->className());
        s = n.toStdString() + (s.empty() ? "" : "." + s);
        if (p->isWidgetType() && static_cast<QWidget*>(p)->isWindow()) break;
    }
    return s;
}

}  // namespace

AplicacionTarvesk::AplicacionTarvesk(int& argc, char** argv) : QApplication(argc, argv) {
    carga_traducciones_qt(*this);
}

void AplicacionTarvesk::pon_kit(Kit* kit, DatosSoporte soporte, std::function<std::string()> area) {
    kit_ = kit;
    soporte_ = std::move(soporte);
    area_ = std::move(area);
}

bool AplicacionTarvesk::notify(QObject* receptor, QEvent* evento) {
    marca_si_es_de_prueba(receptor, evento);
    ErrorGlobal err;
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::bad_alloc& ex) {
        err.numero = 43;
        err.mensaje = "No hay memoria suficiente";
    } catch (const std::exception& ex) {
        err.numero = 1098;
        err.mensaje = cp1252_de_utf8(ex.what());
    } catch (...) {
        err.numero = 1;
        err.mensaje = "Error desconocido";
    }
    err.linea = "evento " + std::to_string(static_cast<int>(evento->type())) + " de " +
                receptor->metaObject()->className();
    err.procedimiento = ubicacion(receptor);
    errHandler(err);
    return false;
}

// With a stand-in library of the test bench bound, every window says so in
// its title, as it is shown and whenever its title changes.
void AplicacionTarvesk::marca_si_es_de_prueba(QObject* receptor, QEvent* evento) {
    if (!kit_ || !kit_->estado.c_impresora_de_prueba) return;
    if (evento->type() != QEvent::Show && evento->type() != QEvent::WindowTitleChange) return;
    auto* w = qobject_cast<QWidget*>(receptor);
    if (!w || !w->isWindow()) return;
    const QString marca = QStringLiteral(" - ") + QString::fromLatin1(marca_impresora_de_prueba);
    if (!w->windowTitle().endsWith(marca)) w->setWindowTitle(w->windowTitle() + marca);
}

bool AplicacionTarvesk::errHandler(const ErrorGlobal& e) {
    ErrorGlobal err = e;
    if (area_ && err.area.empty()) err.area = area_();
    std::string texto = texto_error_global(err, soporte_);
    std::fprintf(stderr, "TOME NOTA POR FAVOR\n%s\n", utf8_de_1252(texto).c_str());
    if (!kit_ || mostrando_) return true;
    mostrando_ = true;
    QMessageBox caja(QMessageBox::Critical, QStringLiteral("TOME NOTA POR FAVOR"), qs(texto),
                     QMessageBox::Ok | QMessageBox::Cancel, kit_->padre);
    caja.setObjectName("tome_nota");
    caja.setWindowFlag(Qt::WindowStaysOnTopHint);
    bool ok = caja.exec() != QMessageBox::Cancel;
    mostrando_ = false;
    if (!ok) {
        kit_->estado.swsalida = true;
        salida(*kit_);
    }
    return ok;
}

bool ya_abierta(const std::string& nombre) {
    QString id;
    for (char c : nombre)
        if (c != ' ') id += QLatin1Char(c);
    if (id.isEmpty()) return true;
    static std::unique_ptr<QLockFile> testigo;
    if (testigo) return true;  // this run already holds the marker
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    auto marca = std::make_unique<QLockFile>(dir + "/" + id + ".lock");
    marca->setStaleLockTime(0);  // a crashed run's marker is told by its dead process
    if (!marca->tryLock(0)) return true;
    testigo = std::move(marca);
    return false;
}

}  // namespace tarvesk::ui
