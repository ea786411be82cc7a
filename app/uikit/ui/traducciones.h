#pragma once
// Qt's own texts (file pickers, standard buttons, context menus) in Spanish,
// from the translations installed with Qt.
class QCoreApplication;

namespace tarvesk::ui {

// Installs Qt's Spanish translation on the application; false when the
// translation files are not installed (the texts then stay in English).
bool carga_traducciones_qt(QCoreApplication& app);

}  // namespace tarvesk::ui
