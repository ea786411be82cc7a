#pragma once
// "Reporte Z requerido": the prompt the monitor opens instead of printing a
// document while a Z report is due. The user prints the Z from here, or
// corrects the date and time of the last Z (one printed outside the
// system); the waiting document then goes out by itself.
#include <QDateTimeEdit>

#include "entorno.h"
#include "uikit/ui/dialogo.h"

namespace tarvesk::ui {

class imprimez : public Dialogo {
    Q_OBJECT
  public:
    explicit imprimez(Entorno& en, QWidget* padre = nullptr);
    ~imprimez() override { suelta_senales(this); }
    void done(int r) override;

  private:
    void guarda_fecha();
    void imprime_z();

    Entorno& en_;
    QDateTimeEdit* fecha_;
};

// Opens the prompt; true when, after it, no Z is due any longer, so the
// waiting document may be printed.
bool abre_imprimez(Entorno& en);

// What the poll tick does with a complete document before importing it: while
// a Z is due, `fiscal` is emptied, the main window maximised and the prompt
// shown, the document staying in the watched folder. True when the document
// may be printed now (no Z due, or none due any longer after the prompt).
bool zeta_al_dia(Entorno& en, QWidget* principal);

}  // namespace tarvesk::ui
