#pragma once
// Binding of the configured printer family: its library is loaded by file
// name (the program's folder first, then the library path) and its
// operations are bound by name once per run. What cannot be loaded or bound
// is reported, and the operation stays unavailable.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

// A loaded library; unloaded when the last session that uses it goes.
class Biblioteca {
  public:
    // Loads `nombre` from the first of `carpetas` that holds it (its name
    // matched without regard to case), else through the system's library
    // path. nullptr, with the file name and the loader's reason in `error`,
    // when it cannot be loaded.
    static std::shared_ptr<Biblioteca> carga(const std::string& nombre,
                                             const std::vector<std::filesystem::path>& carpetas,
                                             std::string& error);
    static std::shared_ptr<Biblioteca> carga(const std::string& nombre,
                                             const std::filesystem::path& carpeta,
                                             std::string& error) {
        return carga(nombre, std::vector<std::filesystem::path>{carpeta}, error);
    }
    ~Biblioteca();
    Biblioteca(const Biblioteca&) = delete;
    Biblioteca& operator=(const Biblioteca&) = delete;

    void* simbolo(const std::string& nombre) const;  // nullptr when missing
    const std::string& nombre() const { return nombre_; }
    // A stand-in of the test bench (it exports tarvesk_banco_de_pruebas).
    bool de_prueba() const { return simbolo(marca_de_prueba) != nullptr; }
    static constexpr const char* marca_de_prueba = "tarvesk_banco_de_pruebas";

  private:
    Biblioteca(void* h, std::string nombre) : h_(h), nombre_(std::move(nombre)) {}
    void* h_;
    std::string nombre_;
};

// A bound operation: its address and how many text arguments it takes.
struct Operacion {
    void* f = nullptr;
    int argumentos = 0;
};

// The operations of one family bound from one library.
struct Vinculo {
    std::shared_ptr<Biblioteca> biblioteca;
    std::map<std::string, Operacion, std::less<>> operaciones;
    const Operacion* busca(std::string_view nombre) const;
};

// An operation a family binds, with its number of text arguments.
struct Firma {
    const char* nombre;
    int argumentos;
};
// The PNP set, the Dornix set (bound alike from both builds) and the ten
// operations of The Factory (their arguments are given by their own types).
const std::vector<Firma>& operaciones_pnp();
const std::vector<Firma>& operaciones_dornix();
const std::vector<Firma>& operaciones_factory();

// The library file of the configured family ("PNPDLL.so", "tf-ifuu.so",
// "tf-ifss.so", "DN32.so", "DN64.so"); "" for an unknown family code.
std::string biblioteca_de(const Estado& e);

// The folder of the running program.
std::filesystem::path carpeta_del_programa();

// Where printer libraries are looked for, before the system's library path:
// the installation's own folder `bibliotecas/` (the vendors' libraries go
// there), then the program's library folder (lib/tarvesk beside its bin/).
// Never the program's own folder.
std::vector<std::filesystem::path> carpetas_de_bibliotecas(const Estado& e);

// Whether this installation is a test bench, where stand-in libraries may
// stand for printers: TARVESK_BANCO_DE_PRUEBAS=1 in the environment or
// banco_de_pruebas=si in tarvesk.ini.
bool banco_de_pruebas(const Estado& e);
inline constexpr const char* marca_impresora_de_prueba = "IMPRESORA DE PRUEBA";

// Binds `firmas` from `lib`; the names that are missing go to `faltan`.
Vinculo vincula_operaciones(std::shared_ptr<Biblioteca> lib, const std::vector<Firma>& firmas,
                            std::vector<std::string>& faltan);

// Binds the family of `c_modelo` and gives its session. The library is
// looked for in `carpeta` when one is given, then in carpetas_de_bibliotecas.
// A library that cannot be loaded, or operations it lacks, are reported
// through the global error dialog; the session then fails the routines that
// need them. A stand-in is refused the same way outside a test bench; on a
// test bench it binds and `c_impresora_de_prueba` is raised. An unknown
// family code binds nothing: its routines fail without a message.
std::unique_ptr<SesionImpresora> vincula(Estado& e, Avisos& avisos,
                                         const std::filesystem::path& carpeta = {});

// Title of the global error dialog.
inline constexpr const char* titulo_error_global = "TOME NOTA POR FAVOR";

}  // namespace tarvesk
