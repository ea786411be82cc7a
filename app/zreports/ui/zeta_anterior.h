#pragma once
// "Zeta Anterior": earlier Z reports reprinted by the printer from its
// fiscal memory, by number or by date, in summary or in detail.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "entorno.h"
#include "uikit/ui/dialogo.h"

namespace tarvesk::ui {

class zeta_anterior : public Dialogo {
    Q_OBJECT
  public:
    explicit zeta_anterior(Entorno& en, QWidget* padre = nullptr);
    void done(int r) override;

  private:
    void marca(QCheckBox* tocada, bool marcada);
    void habilita();
    void busca(QLineEdit* caja);
    void imprime();

    Entorno& en_;
    AvisosFormulario avisos_;
    QRadioButton* resumen_;
    QRadioButton* detallado_;
    QCheckBox* por_numero_;
    QCheckBox* por_fecha_;
    QSpinBox* desde_;
    QSpinBox* hasta_;
    QLineEdit* fecha_desde_;
    QLineEdit* fecha_hasta_;
    QPushButton* busca_desde_;
    QPushButton* busca_hasta_;
    QLabel* estado_;
};

void abre_zeta_anterior(Entorno& en);

}  // namespace tarvesk::ui
