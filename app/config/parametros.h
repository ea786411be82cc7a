#pragma once
// The fiscal parameters without their window: the field each control is
// bound to, the rules applied when a control is left, and the closing that
// reloads the globals.
//
//   Parametros p(estado, tablas, avisos);
//   p.abre();
//   p.guarda(campo_tiempo, 5.0);   // when "Tiempo de espera:" is left
//   p.cierra();                    // globals reloaded, swsalida on a new family
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "data/dbf.h"
#include "data/tablas.h"

namespace tarvesk {

// Where a control stores its value: one field of a one-record settings table.
struct Enlace {
    const char* tabla;
    const char* campo;
};

// The date layouts of the invoice a PNP credit note refers to.
inline constexpr std::array<std::string_view, 4> formatos_fecha{"DDMMAA", "DDMMAAAA", "AAAAMMDD",
                                                                "AAMMDD"};
// The entry in capitals when it is one of the layouts (blanks around it
// ignored); nullopt when it is refused.
std::optional<std::string> formato_fecha(std::string_view entrada);

// "Archivo Fiscal" when left: without the network print queue a pattern
// makes no sense, so every "?" and "*" goes.
std::string archivo_fiscal(std::string_view valor, bool cola);
// "Busca" of "Archivo Fiscal": the folder chosen followed by "*.txt" with the
// print queue, "factura.txt" without; the file name alone when cancelled.
std::string archivo_fiscal_en(std::string_view carpeta, bool cola);

// "Puerta de Conexión:": blank (no network printer) or a TCP port 1 to
// 65535. The refusal's reason (Windows-1252), or nullopt when accepted.
std::optional<std::string> revisa_puerta(std::string_view valor);
// "Longitud del Monto:" / "Longitud de la Cantidad:": The Factory pads its
// amounts and quantities with 14 zeros and cuts them to this width, so 0
// would send empty amounts and more than 14 cannot be filled.
inline constexpr int ancho_factory_max = 14;
std::optional<std::string> revisa_ancho_factory(std::string_view etiqueta, std::string_view valor);

// The item (from 1) a list shows for a stored code: its number when it is
// one from 1 to `items`, else 1.
int item_de(std::string_view codigo, int items);
// The printer's display name of a model item: its text after "n = ".
std::string nombre_de_modelo(std::string_view item);

// The workstation folder check: the folder holds the program.
bool carpeta_con_programa(std::string_view carpeta, std::string_view programa);
inline constexpr const char* msg_sin_sistema = "La carpeta indicada no contiene el Sistema...";

class Parametros {
  public:
    Parametros(Estado& estado, Tablas& tablas, Avisos& avisos);

    // Opens xsistema, ximpresora, salida and zestacion. False when one of the
    // settings tables could not be opened (the table layer has told the user).
    bool abre();

    // The stored value of a field (blank when the table holds no record).
    std::string texto(const Enlace& c);
    double numero(const Enlace& c);
    bool logico(const Enlace& c);
    // Stores a value in the table's one record (made when missing). A failed
    // write is told as a stop message and gives false.
    bool guarda(const Enlace& c, const dbf::Valor& valor);

    // The closing: the system globals, then the printer's (swsalida raised
    // when the stored family differs from the running one; the network
    // address and port wait for the next start), then the workstation
    // settings as at start. The tables stay open.
    void cierra();

  private:
    dbf::Tabla* registro(const char* tabla);

    Estado& e_;
    Tablas& t_;
    Avisos& avisos_;
};

}  // namespace tarvesk
