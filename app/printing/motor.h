#pragma once
// The printing run: translate every line of `fiscal` into command rows in
// `salida`, open the connection, perform the rows while the paper strip shows
// them, then the copies, the Z stamp, the document file and the log. The
// window of the desktop program only shows what `Pantalla` is told.
//
//   MotorImpresion run(estado, tablas, sesion, reloj, pantalla);
//   run.abre();                   // title, labels, empty salida
//   reloj.espera(500ms);          // ESC here: run.cierra() without corre()
//   run.corre();
//   run.cierra();
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "comun/cp1252.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/tablas.h"
#include "printing/fila.h"
#include "printing/grabadora.h"
#include "printing/resultado.h"
#include "printing/sesion.h"
#include "printing/traduccion.h"
#include "printing/verificacion.h"

namespace tarvesk {

inline constexpr std::size_t lineas_tira = 33;
using Tira = std::array<std::string, lineas_tira>;

// What the printing window shows, and where the run leaves its trace.
class Pantalla {
  public:
    virtual ~Pantalla() = default;
    virtual void titulo(const std::string& texto) = 0;
    virtual void estado(const std::string& texto) = 0;    // "Generando...", "Finalizado" ...
    virtual void contador(const std::string& texto) = 0;  // "03/12"
    // Row `fila` (from 1) of `filas` under way: contador() with its text,
    // unless the window takes the numbers themselves.
    virtual void cuenta(std::size_t fila, std::size_t filas);
    // Whether cuenta() shows anything: a window that shows no count is not
    // told every row. Asked once a run.
    virtual bool ve_cuenta() const { return true; }
    virtual void ayuda(const std::string& texto) = 0;
    virtual void tira(const Tira& lineas) = 0;         // the strip after each move, line 1 first
    virtual void anota(const std::string& texto) = 0;  // the log: rows skipped, files refused
    // Whether tira() shows anything: a window nobody sees is not given the
    // strip. Asked once a run.
    virtual bool ve_tira() const { return true; }
};

// A printing run's window that nobody watches; a front end without a window
// overrides only what it reports.
class PantallaMuda : public Pantalla {
  public:
    void titulo(const std::string&) override {}
    void estado(const std::string&) override {}
    void contador(const std::string&) override {}
    void ayuda(const std::string&) override {}
    void tira(const Tira&) final {}
    void anota(const std::string&) override {}
    bool ve_tira() const final { return false; }
};

class MotorImpresion {
  public:
    MotorImpresion(Estado& e, Tablas& t, Sesion& s, Reloj& r, Pantalla& p);

    void abre();
    void corre();
    void cierra();
    // abre, the half-second wait, corre and cierra, as the window does unless ESC.
    void imprime();

    // Shows a text on the strip: each of its lines moves the strip down once.
    void simulando(const std::string& texto);

    // For a run nobody watches: the strip and the counter are still shown,
    // without the pauses that pace them for the eye. The rows are the same.
    // (Estado::swsinpausas asks the same of every run while it is set.)
    void sin_pausas(bool s) { sin_pausas_ = s; }
    // The answers go to `g`, which keeps what it wrote for the reading's
    // parse pass; the run has them written before it judges how it went.
    void graba_con(GrabadoraRespuestas* g) { grabadora_ = g; }

    const Corrida& corrida() const { return corrida_; }
    const Lote& lote() const { return lote_; }
    const Tira& tira() const;
    bool error_puerto() const { return error_puerto_; }
    // A refusal found when the document's file was read (its encoding, its
    // size): the run refuses the document. Before corre().
    void rechazo_al_importar(const Reparo& r) { al_importar_.push_back(r); }
    // The check made before the connection opens; with any refusal nothing
    // was sent, and the document was neither removed nor logged.
    const Verificacion& verificacion() const { return verificacion_; }
    bool rechazado() const { return rechazado_; }
    // How the run ended and what the printer said at each row.
    const Resultado& resultado() const { return resultado_; }
    // Whether the run printed its document (or report) completely.
    bool impreso() const;

  private:
    // fiscal's lines, read from the table (see fiscal_fijo_).
    const std::vector<std::string>& lineas_fiscal();
    void escribe_salida();
    // `lineas` as read, normalised in normalizadas_ already.
    void verifica(const std::vector<std::string>& lineas);
    void rechaza();
    // Performs a row; false when the document stops there.
    bool ejecuta(std::size_t i, const Fila& f);
    bool juzga(std::size_t i, const Fila& f, ClaseFila clase, const Contestacion& c);
    void detiene(EstadoDoc estado, const std::string& mensaje);
    void cancela_abierto();
    void lee_numero();
    Reparo reparo(const Fila& f, const std::string& motivo);
    // An answer into its file; one handed to a writer is written, or told
    // as not written, by graba_respuestas() once the rows are done.
    bool guarda(std::size_t i, const std::string& archivo, std::string texto);
    void graba_respuestas();
    void omitida(std::size_t i, const std::string& fallo);
    void despues();
    void sella_zeta();
    void borra_documento();
    void registra();
    // The strip moves down one line / once for each line of `texto` (once
    // when empty), showing nothing and waiting for nothing.
    void baja(std::string_view linea) const;
    void rueda(const std::string& texto) const;
    void pon_diferidas() const;
    void pausa(std::chrono::milliseconds ms);

    Estado& e_;
    Tablas& t_;
    Sesion& s_;
    Reloj& r_;
    Pantalla& p_;
    Corrida corrida_;
    Lote lote_;
    // The strip as a ring: line 1 is anillo_[cima_], the next ones follow it
    // round; tira_ is laid out from it when someone looks. The rows' texts of
    // a run nobody watches and nothing paces wait in diferidas_ until then.
    mutable Tira anillo_{};
    mutable std::size_t cima_ = 0;
    mutable std::vector<const std::string*> diferidas_;
    mutable Tira tira_{};
    mutable bool tira_al_dia_ = true;
    std::string buffer_;
    // The working folder, where the run's answers go, and a handle on it.
    CarpetaRespuestas carpeta_;
    GrabadoraRespuestas* grabadora_ = nullptr;
    bool error_puerto_ = false;
    bool rechazado_ = false;
    bool sin_pausas_ = false;
    bool corrida_hecha_ = false;
    bool alguna_aceptada_ = false;
    Resultado resultado_;
    std::vector<std::string> normalizadas_;
    // Of each row, found before the rows go: what it does to the document,
    // and for a storing row whether its file is one it may write.
    struct PorFila {
        ClaseFila clase;
        bool nombre_simple;
    };
    std::vector<PorFila> por_fila_;
    // While the steps of imprime() follow each other without the pause, only
    // the run comes between them, and it never writes fiscal: the lines read
    // first serve the whole run.
    std::vector<std::string> fiscal_;
    bool fiscal_fijo_ = false;
    bool fiscal_leido_ = false;
    std::vector<Reparo> al_importar_;
    Verificacion verificacion_;
};

// The run's final status texts.
inline constexpr const char* texto_finalizado = "Finalizado";
inline constexpr const char* texto_con_avisos = "Finalizado con avisos";
inline constexpr const char* texto_incompleto = "Documento incompleto";
inline constexpr const char* texto_no_disponible = "Impresora no disponible";
inline constexpr const char* texto_interrumpido = "Impresión interrumpida"_1252;

}  // namespace tarvesk
