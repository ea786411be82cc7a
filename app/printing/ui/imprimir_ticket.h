#pragma once
// The printing form: title line, status, counter, hint and the 33-line paper
// strip over the core's printing run. The run's pauses go through the
// program's clock, whose waits keep this window painted and hold input back.
#include <QLabel>
#include <array>
#include <functional>

#include "printing/motor.h"
#include "uikit/ui/dialogo.h"
#include "uikit/ui/kit.h"
#include "uikit/ui/pulso.h"

namespace tarvesk::ui {

class imprimir_ticket : public Dialogo, public Pantalla {
    Q_OBJECT
  public:
    explicit imprimir_ticket(Kit& kit, QWidget* padre = nullptr);

    // Pantalla: what the core's run shows.
    void titulo(const std::string& texto) override;
    void estado(const std::string& texto) override;
    void contador(const std::string& texto) override;
    void ayuda(const std::string& texto) override;
    void tira(const Tira& lineas) override;
    void anota(const std::string& texto) override;

    // A whole run of its own (report requests): opened, the run starts half a
    // second later, and the form closes by itself; Escape before the start
    // closes it without printing (the document file is still removed and logged).
    void imprime(Tablas& t, Sesion& s);

    QLabel* linea_tira(int n) const { return tira_.at(n - 1); }  // n from 1

  protected:
    void reject() override;

  private:
    Kit& kit_;
    QLabel* titulo_;
    QLabel* estado_;
    QLabel* contador_;
    QLabel* ayuda_;
    std::array<QLabel*, lineas_tira> tira_{};
    std::function<void()> al_arrancar_;
    Pulso arranque_;
    bool corriendo_ = false;
};

// The printing run over the lines left in `fiscal`, in its window; returns
// once the window has closed. For the forms that request reports.
void abre_imprimir_ticket(Kit& kit, Tablas& t, Sesion& s);

}  // namespace tarvesk::ui
