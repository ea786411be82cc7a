#pragma once
// The simulated printer: its settings, its state, its fiscal memory and one
// handler per command code. Further command groups register their handlers
// with registra(); they find everything they need in this class.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "trama.h"

namespace dornix {

struct Ajustes {
    std::string registro = "DNX0000123";  // registration number
    std::string rif = "J-31234567-8";     // taxpayer's RIF
    // memoria_fiscal.txt, contadores.txt (the day's numbers and totals, kept
    // through a restart), diario.jsonl and rollo.txt live here; empty: no files.
    std::filesystem::path carpeta;
    // Source of the printer's clock before any "X" command sets it.
    std::function<std::time_t()> reloj;
};

// Status word 1 bits. The application's reconciliation after a crash reads
// kFiscalAbierto from the "N" status (with the last invoice and credit-note
// numbers, which move only when a total closes a document): driver/README.md.
constexpr uint16_t kEnLinea = 0x0600;
constexpr uint16_t kNoFiscalAbierto = 0x0001;
constexpr uint16_t kFiscalAbierto = 0x0002;

// Error answers: code and status word 2.
struct Falta {
    const char* codigo;
    uint16_t estado2;
};
constexpr Falta kDesconocido{"02", 0x0002};  // unknown command code
constexpr Falta kCampoInvalido{"04", 0x0004};
constexpr Falta kFueraDeLugar{"05", 0x0008};  // not allowed in the printer's state
constexpr Falta kSinRegistros{"06", 0x0004};  // nothing in the range asked for
constexpr Falta kMemoriaFiscal{"08", 0x8000};

struct Respuesta {
    uint16_t estado1 = kEnLinea;
    uint16_t estado2 = 0;
    std::vector<std::string> campos;
    bool error = false;
};

// One day's closing, as the fiscal memory keeps it.
struct RegistroZ {
    int numero = 0;
    std::string fecha;  // YYMMDD
    std::string hora;   // HHMM
    long ultima_factura = 0;
    long facturas = 0;
    long ultima_nota = 0;
    long notas = 0;
    long no_fiscales = 0;
    std::map<std::string, long> acumulados;  // totals by name, in hundredths
};

// What the printer has open and counts during the day.
struct Jornada {
    enum class Documento { ninguno, no_fiscal, fiscal };
    Documento documento = Documento::ninguno;
    long ultima_factura = 0;
    long ultima_nota = 0;
    long ultimo_no_fiscal = 0;
    long facturas = 0;
    long notas = 0;
    long no_fiscales = 0;
    std::map<std::string, long> acumulados;
};

class Impresora {
  public:
    using Manejador = std::function<Respuesta(Impresora&, const Orden&)>;

    explicit Impresora(Ajustes ajustes);

    // The answer frame to a request; every request is journaled.
    std::string atiende(const Peticion& p, const std::string& falla = "");
    // The error answer to a request, whatever it asked for.
    std::string rechaza(const Peticion& p, Falta f, const std::string& falla);

    void registra(unsigned char codigo, Manejador m) { manejadores_[codigo] = std::move(m); }
    // A field of that command that the journal shows masked (a secret).
    void oculta(unsigned char codigo, size_t campo) { ocultos_[codigo] = campo; }

    Respuesta ok(std::vector<std::string> campos = {}) const;
    Respuesta error(Falta f) const;

    // A line on the paper roll.
    void imprime(const std::string& linea);

    const Ajustes& ajustes() const { return ajustes_; }
    Jornada& jornada() { return jornada_; }
    const std::vector<RegistroZ>& memoria() const { return memoria_; }
    int ultima_z() const { return memoria_.empty() ? 0 : memoria_.back().numero; }
    // The day so far, as its Z would record it.
    RegistroZ del_dia() const;
    // Closes the day: the Z record goes to the fiscal memory file.
    const RegistroZ& cierra_dia();

    // The printer's clock.
    std::time_t ahora() const;
    void pon_hora(std::time_t t);
    std::string fecha() const;          // YYMMDD
    std::string hora() const;           // HHMM
    std::string hora_segundos() const;  // HHMMSS

  private:
    void carga_memoria();
    void carga_contadores();
    void guarda_contadores();
    std::string texto_contadores() const;
    void anota(const Peticion& p, const std::string& respuesta, const std::string& falla);

    Ajustes ajustes_;
    Jornada jornada_;
    std::vector<RegistroZ> memoria_;
    std::map<unsigned char, Manejador> manejadores_;
    std::map<unsigned char, size_t> ocultos_;
    std::time_t desfase_ = 0;
    long peticiones_ = 0;
    std::string guardados_;  // the counters as contadores.txt last took them
};

// Handlers of the status, report and device commands and the non-fiscal document.
void registra_reportes(Impresora& imp);
void registra_no_fiscal(Impresora& imp);
// Handlers of the fiscal documents and of the printer's settings.
void registra_documentos(Impresora& imp);

// Fiscal memory lines: one RegistroZ per line.
std::string linea_memoria(const RegistroZ& z);
bool lee_linea_memoria(const std::string& linea, RegistroZ& z);

// Numbers zero-padded to ancho digits.
std::string cifras(long v, int ancho);

}  // namespace dornix
