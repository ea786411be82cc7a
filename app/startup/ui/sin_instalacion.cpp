#include "sin_instalacion.h"

#include <unistd.h>

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include "comun/texto.h"
#include "printing/familia.h"

namespace tarvesk::ui {

namespace fs = std::filesystem;

bool es_instalacion(const fs::path& carpeta) {
    return busca_sin_caso(carpeta, "origen").has_value();
}

namespace {

constexpr const char* titulo = "Aviso del Sistema";

void aviso(const QString& texto) {
    QMessageBox::warning(nullptr, QString::fromLatin1(titulo), texto);
}

bool entra(const QString& carpeta) {
    if (chdir(QFile::encodeName(carpeta).constData()) == 0) return true;
    aviso(QStringLiteral("No se pudo entrar en la carpeta %1.").arg(carpeta));
    return false;
}

// A new installation through tarvesk-cli instalar, the program beside this one.
bool crea(const QString& carpeta) {
    QString cli = QString::fromStdString((carpeta_del_programa() / "tarvesk-cli").string());
    QProcess p;
    p.start(cli, {QStringLiteral("instalar"), carpeta});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString por_que = QString::fromUtf8(p.readAllStandardError()).trimmed();
        aviso(QStringLiteral("No se pudo crear la instalación en %1.\n%2")
                  .arg(carpeta, por_que.isEmpty() ? p.errorString() : por_que));
        return false;
    }
    QMessageBox::information(nullptr, QString::fromLatin1(titulo),
                             QString::fromUtf8(p.readAllStandardOutput()).trimmed());
    return entra(carpeta);
}

// The new installation's folder, named in a picker that speaks of a folder
// to create: a save picker would ask for a file name and offer "Guardar".
QString nueva_carpeta() {
    QFileDialog d(nullptr, QStringLiteral("Carpeta de la nueva instalación"),
                  QDir::home().filePath(QStringLiteral("tarvesk")));
    d.setObjectName(QStringLiteral("nueva_instalacion"));
    d.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontConfirmOverwrite |
                 QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setNameFilter(QStringLiteral("Carpetas (*)"));
    d.setLabelText(QFileDialog::LookIn, QStringLiteral("Dentro de:"));
    d.setLabelText(QFileDialog::FileName, QStringLiteral("Carpeta nueva:"));
    d.setLabelText(QFileDialog::FileType, QStringLiteral("Muestra:"));
    d.setLabelText(QFileDialog::Accept, QStringLiteral("Crear"));
    d.selectFile(QStringLiteral("tarvesk"));
    // Room for the column titles and the places beside the list, which Qt's
    // own size cuts short.
    d.resize(900, 560);
    if (auto* lados = d.findChild<QSplitter*>(QStringLiteral("splitter")))
        lados->setSizes({190, 710});
    if (auto* lista = d.findChild<QTreeView*>(QStringLiteral("treeView")))
        lista->header()->setStretchLastSection(true);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().front();
}

}  // namespace

bool asegura_instalacion() {
    std::error_code ec;
    fs::path aqui = fs::current_path(ec);
    if (!ec && es_instalacion(aqui)) return true;
    for (;;) {
        QMessageBox m(QMessageBox::Warning, QString::fromLatin1(titulo),
                      QStringLiteral("La carpeta %1 no es una instalación de TARVESK.\n\n"
                                     "Puede crear una instalación nueva o elegir una que ya "
                                     "exista. Nada se escribe hasta que decida.")
                          .arg(QString::fromStdString(aqui.string())));
        auto* crear =
            m.addButton(QStringLiteral("Crear una instalación..."), QMessageBox::AcceptRole);
        auto* elegir =
            m.addButton(QStringLiteral("Elegir una instalación..."), QMessageBox::ActionRole);
        m.addButton(QStringLiteral("Salir"), QMessageBox::RejectRole);
        m.setDefaultButton(elegir);
        m.exec();
        if (m.clickedButton() == crear) {
            QString c = nueva_carpeta();
            if (c.isEmpty()) continue;
            return crea(c);
        }
        if (m.clickedButton() == elegir) {
            QString c = QFileDialog::getExistingDirectory(
                nullptr, QStringLiteral("Instalación de TARVESK"), QDir::homePath());
            if (c.isEmpty()) continue;
            if (!es_instalacion(QFile::encodeName(c).toStdString())) {
                aviso(QStringLiteral(
                          "La carpeta %1 no es una instalación de TARVESK (no tiene origen/).")
                          .arg(c));
                continue;
            }
            return entra(c);
        }
        return false;
    }
}

}  // namespace tarvesk::ui
