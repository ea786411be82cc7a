#pragma once
// "Documentos pendientes": the documents that need the operator, what
// happened to each (the monitor's message, the printer's answer) and the
// decisions on them. The form only shows and asks: the monitor asks the
// printer (concilia) and carries the decision out (decide), exactly as
// tarvesk-cli does.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "monitor/tablero.h"
#include "uikit/ui/dialogo.h"
#include "uikit/ui/kit.h"

namespace tarvesk::ui {

class documentos_pendientes : public Dialogo {
    Q_OBJECT
  public:
    documentos_pendientes(Kit& kit, Monitor& monitor, QWidget* padre = nullptr);

    // The list again, keeping the chosen document where it still is.
    void llena();
    const std::vector<DocumentoOperador>& documentos() const { return docs_; }

  private:
    const DocumentoOperador* elegido() const;
    void muestra_elegido();
    void muestra_rechazos(const std::vector<Reparo>& v);
    void decide(Decision d);
    void abre_carpeta();

    Kit& kit_;
    Monitor& m_;
    std::vector<DocumentoOperador> docs_;
    QTableWidget* lista_;
    QPlainTextEdit* detalle_;
    QLabel* titulo_rechazos_;
    QTableWidget* rechazos_;
    QPushButton *reimprimir_, *apartar_, *anular_, *carpeta_;
};

void abre_documentos(Kit& kit, Monitor& monitor, QWidget* padre);

}  // namespace tarvesk::ui
