#pragma once
// The monitor loop: what one firing of the poll timer `espera_factura` does,
// the file picker `archivo_imprimir`, the claim around each printing run and
// what the next start does with a claim a run left behind.
//
//   Monitor m(estado, tablas, sesion, reloj, avisos, pantalla);
//   for (auto& d : m.recupera()) ...          // tell the operator, once per start
//   every intervalo_espera(estado) ms: m.tick(&ventana);
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/tablas.h"
#include "monitor/archivo_imprimir.h"
#include "monitor/reclamo.h"
#include "monitor/respuesta.h"
#include "printing/motor.h"
#include "printing/sesion.h"

namespace tarvesk {

// The main window as the tick sees it, for "Minimizar Automático".
class Ventana {
  public:
    virtual ~Ventana() = default;
    virtual bool minimizada() const = 0;
    virtual void minimiza() = 0;
};

// The poll interval in milliseconds; 0 leaves the timer stopped.
std::chrono::milliseconds intervalo_espera(const Estado& e);

enum class Tic {
    sin_identidad,  // m_f07
    error_rif,      // m_f06
    esperando,      // m_f05: nothing complete
    impreso,        // a document went through the printing run
    error_puerto,   // the printer could not be reached before the opening; the file waits
    interrumpido,   // the printer stopped answering midway; the operator decides
    incompleto,     // the printer refused a fiscal row; the operator decides
    rechazado,      // refused before anything was sent; moved to rechazados/
    sin_enviar,     // nothing sent (fiscal or the journal failed); the file waits
    espera_z,       // a Z report is due first; the file waits
    en_espera,      // a document of this station waits for the operator: nothing taken
};

// A document a run left unfinished, waiting for the operator.
struct Pendiente {
    std::filesystem::path documento;
    std::string desde;
    std::string mensaje;                         // what happened and what to do, for the operator
    EstadoDoc estado = EstadoDoc::interrumpido;  // interrumpido or incompleto
    std::string motivo;  // the printer's answer that stopped it, when there was one
};

// What the printer's status and counters say became of a pending document.
enum class Hallazgo {
    impreso,      // its counter moved by exactly one and nothing is open: it printed
    abierto,      // a document is open on the printer: it stopped inside it
    sin_empezar,  // the counter did not move and nothing is open: it never printed
    incierto,     // the family cannot tell, or the answer is not clear
};

struct Conciliacion {
    Hallazgo hallazgo = Hallazgo::incierto;
    std::string explicacion;                   // for the operator, in Spanish
    std::optional<EstadoImpresora> impresora;  // what the printer answered
};

// The operator's decisions on a pending document.
enum class Decision {
    reimprimir,  // print it again (not if it printed; a document left open is cancelled first)
    apartar,     // move it to apartados/ (logged as printed if it printed)
    anular,      // cancel the document left open on the printer; it stays pending
};

class Monitor {
  public:
    Monitor(Estado& e, Tablas& t, Sesion& s, Reloj& r, Avisos& a, Pantalla& p);

    // One firing of the poll timer. `ventana` may be null (no window).
    Tic tick(Ventana* ventana = nullptr);
    // The first complete, unclaimed file of the pattern, now claimed by this
    // station; "" when none. Rejections go to the status line as it goes.
    std::string archivo_imprimir();

    // One given document, claimed like a picked-up one. With `recoger` it is
    // the billing program's file: removed once printed, kept when not.
    // sin_enviar, with the reason in `error`, when it is not complete or
    // another holds it.
    Tic imprime_archivo(const std::filesystem::path& ruta, bool recoger, std::string& error);

    // At start: claims this station left behind. Those taken before anything
    // was sent are released, those whose rows were all sent are finished
    // (file removed, lines logged once); the ones interrupted midway stay,
    // are told to the operator and returned.
    std::vector<Pendiente> recupera();
    // The unfinished documents of this station now waiting; while there is
    // one the tick takes no other document.
    std::vector<Pendiente> pendientes();
    // What the printer says became of a pending document, by file name;
    // nullopt, with the reason in `error`, when no such document waits.
    std::optional<Conciliacion> concilia(const std::string& nombre, std::string& error);
    // The operator's decision on a pending document, by file name, after
    // asking the printer (concilia). `informe` says what was done, or why
    // not; false when nothing could be done.
    bool decide(const std::string& nombre, Decision d, std::string& informe);
    bool reimprime(const std::string& nombre, std::string& informe) {
        return decide(nombre, Decision::reimprimir, informe);
    }
    bool aparta(const std::string& nombre, std::string& informe) {
        return decide(nombre, Decision::apartar, informe);
    }

    // Asked once a file is picked and before it is imported: false leaves it
    // waiting in its folder (the front end's Z-required prompt decides).
    void antes_de_importar(std::function<bool()> puede) { puede_importar_ = std::move(puede); }
    // Printing runs without their display pauses, for a station nobody watches.
    void sin_pausas(bool s) { sin_pausas_ = s; }

    // Who claims: host name and working folder.
    const std::string& estacion() const { return estacion_; }
    // The last status text shown.
    const std::string& ultimo_estado() const { return ultimo_estado_; }

  private:
    struct Tomado {
        Reclamo reclamo;
        std::string texto;
    };
    std::optional<std::string> candidato(const std::filesystem::path& ruta);
    bool tomar(const std::filesystem::path& ruta);
    Tic imprime_tomado(bool recoger);
    bool antes_de_enviar(Reclamo& reclamo);
    Tic rechaza(Reclamo& reclamo, const std::string& texto, const Resultado& r, bool recoger);
    Tic detenido(Reclamo& reclamo, const std::string& texto, const Resultado& r, bool recoger);
    void muestra(const std::string& texto);
    std::string cuando();
    Pendiente pendiente(const std::filesystem::path& documento, const Diario& d);
    // The printed document's close: its answer, its lines in the log from
    // where the journal says the log stood, the file removed, the claim gone.
    bool termina(const std::filesystem::path& documento, const Diario& d, RespuestaDoc respuesta,
                 bool recoger, bool con_respuesta = true);
    bool registra(Reclamo& reclamo, const Diario& d, const std::vector<std::string>& lineas);
    bool registro_posible();
    void descarta_incompleto(const std::filesystem::path& reclamo);
    // Own journals left at "impreso" (a log that could not be written) are
    // finished; the ones waiting for the operator are returned.
    std::vector<Pendiente> revisa_reclamos();
    // This station's journals: the watched folder's and the outside copies'.
    std::vector<std::filesystem::path> reclamos_estacion() const;
    // An outside copy released by a reprint decision, printed; nullopt when none.
    std::optional<Tic> externo_liberado();
    Conciliacion concilia(const Diario& d);
    bool aparta_archivo(const std::filesystem::path& doc, const Diario& d, std::string& informe);
    std::optional<std::filesystem::path> reclamo_propio(const std::string& nombre,
                                                        std::string& error);

    Estado& e_;
    Tablas& t_;
    Sesion& s_;
    Reloj& r_;
    Avisos& a_;
    Pantalla& p_;
    std::string estacion_;
    std::string ultimo_estado_;
    std::optional<Tomado> tomado_;
    std::function<bool()> puede_importar_;
    bool sin_pausas_ = false;
    // Where leases cannot tell, a file counts as closed once it stays the
    // same from one tick to the next.
    std::map<std::string, Huella> huellas_;
    // Files read and found empty or incomplete, with the reason shown: one
    // that stays exactly the same is not read again.
    struct Incompleto {
        Huella huella;
        std::string motivo;
    };
    std::map<std::string, Incompleto> incompletos_;
    // Another station's journal cut short, as this station first saw it
    // unchanged: it expires by how long we watched it, not by its clock.
    struct Visto {
        Huella huella;
        Reloj::Instante desde;
    };
    std::map<std::string, Visto> cortos_;
    // Printed documents whose answer or log could not be written yet, already
    // told; and the answer each of them is to get.
    std::set<std::string> sin_registro_;
    std::map<std::string, RespuestaDoc> sin_terminar_;
};

// Where `tarvesk-cli imprimir` prints a document from outside the watched
// folder: a copy of it, with its journal and answer, inside the installation,
// so that the monitor sees it wait for the operator as one of its own.
std::filesystem::path carpeta_externos(const Estado& e);

// The message for a document interrupted at `desde`, and why; `anulado`
// once what it left open on the printer was cancelled.
std::string mensaje_interrumpido(const std::string& archivo, const std::string& desde,
                                 const std::string& causa, bool anulado = false);

}  // namespace tarvesk
