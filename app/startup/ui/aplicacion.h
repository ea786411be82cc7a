#pragma once
// The program's application object: every exception an event handler lets
// through reaches the global error dialog "TOME NOTA POR FAVOR", whose OK
// carries on with the next event and whose Cancel raises `swsalida` and
// opens the exit dialog.
#include <QApplication>
#include <functional>

#include "startup/error_global.h"
#include "uikit/ui/kit.h"

class QMessageBox;

namespace tarvesk::ui {

class AplicacionTarvesk : public QApplication {
    Q_OBJECT
  public:
    AplicacionTarvesk(int& argc, char** argv);

    // Once the run's state exists; before that, errors only go to the error output.
    void pon_kit(Kit* kit, DatosSoporte soporte, std::function<std::string()> area);
    bool notify(QObject* receptor, QEvent* evento) override;

    // errHandler: the dialog for one error. True when OK was chosen.
    bool errHandler(const ErrorGlobal& err);

  private:
    void marca_si_es_de_prueba(QObject* receptor, QEvent* evento);
    Kit* kit_ = nullptr;
    DatosSoporte soporte_;
    std::function<std::string()> area_;
    bool mostrando_ = false;
};

// Single instance: true when another run of `nombre` (its blanks removed)
// holds the per-user marker; otherwise this run takes it until it ends. An
// empty name counts as running.
bool ya_abierta(const std::string& nombre);

}  // namespace tarvesk::ui
