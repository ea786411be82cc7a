#pragma once
// What a stand-in printer keeps between calls and between processes: its
// memory in a small key=value file, locked for the whole call, and a journal
// of every call as JSON lines, so tests can read what the printer was sent.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#define FALSO_EXPORTA extern "C" __attribute__((visibility("default")))

// Every stand-in says what it is: the program refuses a library that
// exports this name unless the installation is a test bench.
FALSO_EXPORTA const char tarvesk_banco_de_pruebas[];

namespace tarvesk::falsos {

// The printer's memory for the length of one call. The file is named by the
// environment variable `var_estado`, else it lies beside the journal with
// ".estado" appended; with neither, the memory lives in this process only.
class Memoria {
  public:
    Memoria(const char* var_estado, const char* var_diario);
    ~Memoria();  // writes the memory back and releases the lock, unless `cierra` did
    // Writes the memory back and releases the lock now; later changes are lost.
    void cierra();
    Memoria(const Memoria&) = delete;
    Memoria& operator=(const Memoria&) = delete;

    std::string texto(const std::string& clave, const std::string& omision = "") const;
    long long numero(const std::string& clave, long long omision = 0) const;
    void pon(const std::string& clave, std::string valor);
    void pon(const std::string& clave, long long valor);
    void suma(const std::string& clave, long long valor) { pon(clave, numero(clave) + valor); }
    // A fault armed for the next `n` calls: true (and one fewer left) while armed.
    bool falla(const std::string& clave);
    // The port is held by one process: the one that opened it.
    bool puerto_abierto() const;
    void puerto(bool abierto);

  private:
    int fd_ = -1;
    bool cerrada_ = false;
    std::map<std::string, std::string> v_;
};

// One call as a JSON line appended to the file named by `var_diario`.
class Anotacion {
  public:
    Anotacion(const char* lib, const char* op) : lib_(lib), op_(op) {}
    Anotacion& arg(std::string_view a);
    Anotacion& campo(const char* nombre, long long v);
    void escribe(const char* var_diario, std::string_view resultado);
    void escribe(const char* var_diario, long long resultado);

  private:
    void agrega(const char* var_diario, const std::string& res);
    const char* lib_;
    const char* op_;
    std::vector<std::string> args_;
    std::string extra_;
};

// Today's date YYMMDD and time HHMM, unless the memory fixes them ("fecha", "hora").
std::string fecha_hoy(const Memoria& m);
std::string hora_hoy(const Memoria& m);

// Fiscal-day accumulators, in hundredths. Tax kinds: 0 exempt, 1 rate A
// (16 %), 2 rate B (8 %), 3 rate C (31 %), 4 perceived.
void acumula(Memoria& m, bool nota, int impuesto, long long base_centimos);
void acumula_igtf(Memoria& m, bool nota, long long base_centimos);
// The 20 amounts of a Z in the order of a Z layout's records 3 to 22.
std::vector<long long> montos_del_dia(const Memoria& m);
// Closes the open document ("factura" or "nota"): its counters advance.
void cierra_documento(Memoria& m);
// Closes the fiscal day: the accumulators go back to zero.
void cierra_dia(Memoria& m);

std::string digitos(long long v, int ancho);            // zero-padded, the last `ancho` digits
std::string relleno(std::string_view s, size_t ancho);  // blank-padded or cut to `ancho`
long long centimos(std::string_view numero);            // "12.50" -> 1250; junk -> 0
long long entero(std::string_view numero);              // leading digits; none -> 0

}  // namespace tarvesk::falsos
