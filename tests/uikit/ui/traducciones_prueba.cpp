// Qt's own texts (standard buttons, file pickers) in Spanish, from the
// translations the project's set-up installs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

namespace tarvesk::ui {
namespace {

TEST(Traducciones, BotonesYSelectorDeArchivosEnEspanol) {
    QDialogButtonBox caja(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(caja.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(caja.button(QDialogButtonBox::Open)->text(), QStringLiteral("Abrir"));
    QFileDialog d(nullptr, QStringLiteral("Carpeta"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(d.labelText(QFileDialog::FileType), QStringLiteral("Ficheros de tipo:"));
}

}  // namespace
}  // namespace tarvesk::ui
