#pragma once
// "Parámetros del Sistema": the printer, layout, workstation, printing
// format and system settings. Every control stores its field when it is
// left; closing reloads the globals.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <functional>
#include <optional>
#include <string>

#include "config/parametros.h"
#include "tramas_fiscales.h"
#include "uikit/ui/dialogo.h"
#include "zreports/ui/entorno.h"

namespace tarvesk::ui {

class para_fiscal : public Dialogo {
    Q_OBJECT
  public:
    explicit para_fiscal(Entorno& en, QWidget* padre = nullptr);
    ~para_fiscal() override { suelta_senales(this); }
    void done(int r) override;

    Parametros& parametros() { return p_; }

  private:
    QWidget* impresora();
    QWidget* estacion();
    QWidget* valores_imp();
    QWidget* sistema();

    using Revision = std::function<std::optional<std::string>(const std::string&)>;
    QLineEdit* texto(const Enlace& c, int largo, QWidget* padre, Revision revisa = {});
    QLineEdit* numero(const Enlace& c, int digitos, int decimales, QWidget* padre,
                      Revision revisa = {});
    bool admite(QLineEdit* caja, const std::optional<std::string>& motivo);
    QCheckBox* logico(const Enlace& c, const QString& texto, QWidget* padre);
    QComboBox* lista(const Enlace& c, const QStringList& items, bool por_codigo, QWidget* padre);
    void sale_ffecha(QLineEdit* caja);
    void sale_carpeta_estacion(QLineEdit* caja);
    void avisa_carpeta(const std::string& archifis);
    bool cola() { return p_.numero({"xsistema", "colaimpre"}) == 2; }

    Entorno& en_;
    Parametros p_;
    QTabWidget* pestanas_;
    tramas_fiscales* tramas_;
};

void abre_para_fiscal(Entorno& en);

}  // namespace tarvesk::ui
