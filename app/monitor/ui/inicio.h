#pragma once
// The main window: the printer check, the printer's and the monitor's state,
// the rotating line, the clock and date panel, the menu, and the poll timer
// `espera_factura` calling the core's monitor tick.
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "data/tablas.h"
#include "monitor/candado.h"
#include "monitor/espera_factura.h"
#include "monitor/sondeo.h"
#include "monitor/tablero.h"
#include "monitor/ui/menu.h"
#include "printing/sesion_impresora.h"
#include "startup/error_global.h"
#include "uikit/ui/atajo_calculadora.h"
#include "uikit/ui/avisos_qt.h"
#include "uikit/ui/kit.h"
#include "uikit/ui/pulso.h"

namespace tarvesk::ui {

class imprimir_ticket;

class inicio : public QWidget, private Ventana {
    Q_OBJECT
  public:
    // Binds the configured printer family unless `sesion` is given (tests).
    inicio(Kit& kit, Tablas& tablas, const DatosSoporte& soporte, AtajoCalculadora* atajo,
           const Formularios& formularios, std::unique_ptr<SesionImpresora> sesion = nullptr);
    ~inicio() override;

    // Shows it maximised and returns once it has closed.
    void ejecuta();

    // What the window does when it becomes active and when it loses the
    // focus (also called by the activation events).
    void gana_foco();
    void pierde_foco();

    Pulso& espera_factura() { return espera_factura_; }
    bool monitoreando() const { return espera_factura_.activo(); }
    bool cubierta_visible() const;
    Monitor& monitor() { return *monitor_; }
    SesionImpresora* sesion() { return sesion_.get(); }

  protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    // Ventana: the tick's "Minimizar Automático".
    bool minimizada() const override { return isMinimized(); }
    void minimiza() override { showMinimized(); }

    void construye();
    QWidget* barra_titulo();
    QWidget* panel_central();
    QPushButton* boton_menu(const QString& texto, const char* nombre);
    void diseno();
    void ajusta_centro();
    void activada();
    void sigue_foco();
    void arranca_timers();
    void para_timers();
    void verifica();
    void verifica_de_nuevo();
    void muestra_carpeta();
    void recupera_foco();
    void muestra_tablero();
    void abre_documentos_operador();
    void estado_impresora(const std::string& texto);
    void tic_espera();
    void parpadeo();
    void rotacion();
    void reloj();
    void paso_cubierta();
    void paso_fecha();
    void salir();
    void vendedor();
    void imprime_formulario();
    void toma_monitor();

    Kit& kit_;
    Tablas& t_;
    DatosSoporte soporte_;
    AtajoCalculadora* atajo_;
    Formularios formularios_;
    AvisosQt avisos_verifica_;
    AvisosQt avisos_monitor_;
    std::unique_ptr<SesionImpresora> sesion_;
    std::unique_ptr<Pantalla> pantalla_;
    std::unique_ptr<Candado> candado_;         // held while this window monitors the folder
    std::optional<std::string> otro_monitor_;  // why it does not
    std::unique_ptr<Monitor> monitor_;
    std::unique_ptr<Sondeo> sondeo_;  // the printer asked while the queue is idle
    std::unique_ptr<MenuPrincipal> menu_;

    QLabel* fondo_ = nullptr;
    QWidget* barra_ = nullptr;
    QLabel* titulo_ = nullptr;
    QList<QToolButton*> botones_barra_;
    QLabel* empresa_ = nullptr;
    QFrame* centro_ = nullptr;
    QFrame* panel_estado_ = nullptr;
    QLabel* estado_impresora_ = nullptr;
    QLabel* cuentas_ = nullptr;
    QLabel* estadoconecta_ = nullptr;
    QLabel* estadoespera_ = nullptr;
    QLabel* estacion_ = nullptr;
    QPushButton* salir_ = nullptr;
    QLabel* reloj_ = nullptr;
    QFrame* panel_fecha_ = nullptr;
    QLabel* fecha_ = nullptr;
    QLabel* pie_ = nullptr;
    QWidget* cubierta_ = nullptr;

    Pulso espera_factura_;
    Pulso verificacion_;
    Pulso parpadeo_;
    Pulso rotacion_;
    Pulso reloj_pulso_;
    Pulso cubierta_pulso_;
    Pulso fecha_pulso_;
    Pulso recupera_foco_;
    Pulso pie_pulso_;

    int porfondo_ = 95;
    int modofondo_ = 0;
    QSize tam_fecha_;
    bool fecha_entra_ = false;
    int c_edosis_ = 1;
    bool salida_abierta_ = false;
    bool tras_salida_ = false;
    bool cerrando_ = false;
    bool en_tic_ = false;
    int intentos_foco_ = 0;
    VigiaImpresora vigia_;
    std::string resumen_base_;
    std::set<std::string> conocidos_;  // documents the operator has been shown
    bool docs_abiertos_ = false;
};

}  // namespace tarvesk::ui
