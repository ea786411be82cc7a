#pragma once
// The core's messages shown as message boxes on top of every window.
#include <QWidget>
#include <functional>

#include "comun/avisos.h"

namespace tarvesk::ui {

class AvisosQt : public Avisos {
  public:
    explicit AvisosQt(QWidget* padre = nullptr) : padre_(padre) {}

    void aviso(const std::string& titulo, const std::string& texto, Icono icono) override;
    // Yes/No with No preselected, so an Enter typed ahead does not confirm.
    bool pregunta(const std::string& titulo, const std::string& texto) override;
    // Status texts go to whoever shows them (the main window's status line).
    void estado(const std::string& texto) override {
        if (al_estado) al_estado(texto);
    }
    std::function<void(const std::string&)> al_estado;

  private:
    QWidget* padre_;
};

}  // namespace tarvesk::ui
