#pragma once
// A station run from an installation folder without a window, as the
// command-line front end does it: the settings loaded as at start-up, the
// printer family bound, and messages and progress written as text.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/tablas.h"
#include "printing/motor.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

// Messages on the error stream, status texts on `salida` (each once, when it
// changes), questions answered No: nobody is there to answer them.
class AvisosTexto : public Avisos {
  public:
    explicit AvisosTexto(std::FILE* salida = stdout) : salida_(salida) {}
    void aviso(const std::string& titulo, const std::string& texto, Icono icono) override;
    bool pregunta(const std::string& titulo, const std::string& texto) override;
    void estado(const std::string& texto) override;
    void pon_salida(std::FILE* salida) { salida_ = salida; }
    // The next status text is shown even when it repeats the last one.
    void olvida() { ultimo_.clear(); }

  private:
    std::FILE* salida_;
    std::string ultimo_;
};

// The printing run's window as lines of text: its status, and with `tira`
// the strip's new lines as they are printed.
class PantallaTexto : public Pantalla {
  public:
    PantallaTexto(std::FILE* salida, bool tira) : salida_(salida), con_tira_(tira) {}
    void titulo(const std::string& texto) override;
    void estado(const std::string& texto) override;
    void contador(const std::string&) override {}
    void ayuda(const std::string&) override {}
    void tira(const Tira& lineas) override;
    bool ve_tira() const override { return con_tira_; }
    void anota(const std::string& texto) override;

  private:
    std::FILE* salida_;
    bool con_tira_;
};

struct Puesto {
    // Without pauses the printing runs skip the strip's display pauses;
    // every other wait stays real.
    explicit Puesto(bool sin_pausas) : sin_pausas(sin_pausas) {}
    RelojSistema real;
    Reloj& r = real;
    bool sin_pausas;
    Estado e;
    AvisosTexto avisos;
    Tablas t{e, avisos, r};
    std::unique_ptr<SesionImpresora> sesion;

    // Loads the installation in `carpeta` and binds its printer family;
    // `sin_pausas=si` in its settings file turns the pauses off too. False,
    // with the reason on the error stream, when it is not an installation.
    bool abre(const std::filesystem::path& carpeta);
};

// The printer library's trace goes to datos/traza_impresora.log, so its
// lines and protocol bytes never mix with the program's own on standard
// output. A trace that cannot be set apart stays where it was, with a note.
void aparta_traza(const Estado& e);
inline constexpr const char* archivo_traza = "traza_impresora.log";

// One text from the terminal's UTF-8 into the core's Windows-1252 and back.
std::string para_terminal(const std::string& cp1252);

}  // namespace tarvesk
