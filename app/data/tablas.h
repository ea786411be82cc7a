#pragma once
// Tables by bare name: where each lives, its creation from the pristine copy
// in origen/, shared or exclusive opening, the current table, whole-table
// locks with retries, empty copies of a structure and the text counters.
//
//   Tablas t(estado, avisos, reloj);
//   if (!t.abrir("xcontrol")) return;         // messages already shown
//   std::string rif = t.actual().texto("rif");
//   t.f_cerrar("xcontrol");
//
// Open tables are kept by alias (case-insensitive); opening an open alias
// makes it current without touching the disk.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/dbf.h"

namespace tarvesk {

class Tablas {
  public:
    // Folders come from the Estado at each call (zubica, c_carpeta, zudat,
    // c_estacion, swsistema, swexclusivo); failures are told through `avisos`;
    // j_bloqueo waits through `reloj`.
    Tablas(Estado& estado, Avisos& avisos, Reloj& reloj);
    ~Tablas();
    Tablas(const Tablas&) = delete;
    Tablas& operator=(const Tablas&) = delete;
    const Estado& estado() const { return e_; }

    // Opens table `nombre` under `alias` (default the name) and makes it
    // current. `etiqueta` (index order) and `modo` are accepted and ignored:
    // the table is exclusive when swexclusivo is set, shared otherwise. On
    // failure shows the two "Error abriendo el archivo" notices (the first with
    // the table engine's reason when it refused the file), returns false
    // and the current table stays current.
    bool abrir(std::string_view nombre, std::string_view etiqueta = {}, std::string_view modo = {},
               std::string_view alias = {});
    // Closes each alias of a comma-separated list that is open. Always true.
    bool f_cerrar(std::string_view aliases);
    void cierra_todas();
    // Locks the whole table of `alias` (default the current one), retrying
    // every 10 ms and asking whether to go on after every 100 failed tries.
    bool j_bloqueo(std::string_view alias = {});
    // Opens `fuente`, then creates each target of the comma-separated list in
    // the working folder, empty, with the source's fields, and leaves it open
    // (exclusively). The source stays current when every target failed.
    void duplica(std::string_view fuente, std::string_view destinos);
    // One target made holding `registros`, in one write. False when it was
    // not made, or when the records could not all be written (the reason in
    // `motivo`; the target is then open and empty). Once the target is open
    // the current table is the one before. With `hecho`, the bytes it was
    // written with (dbf::Tabla::crea_con).
    bool duplica(std::string_view fuente, std::string_view destino, const dbf::Lote& registros,
                 std::string& motivo, dbf::Tabla::Archivo* hecho = nullptr);

    // A new empty table `nombre` in the working folder with these fields,
    // replacing one there; open under its name and current. (fiscal, salida)
    bool crea(std::string_view nombre, const std::vector<dbf::Campo>& campos);
    // A full copy (visible records) of the open `alias` as table `destino` in
    // the working folder, replacing it; the copy is left closed. (u_factura)
    bool copia(std::string_view alias, std::string_view destino);

    // The current table; throws std::logic_error when none is.
    dbf::Tabla& actual();
    const std::string& alias_actual() const { return actual_; }  // "" when none
    // The table open under `alias`, or nullptr.
    dbf::Tabla* tabla(std::string_view alias);
    // Makes an open alias current; false when it is not open.
    bool selecciona(std::string_view alias);
    bool abierta(std::string_view alias) const;

    // Where `nombre` resolves now (the folder rules, nothing created).
    std::filesystem::path ruta_de(std::string_view nombre) const;
    // The working folder (zubica, or the current directory when empty).
    std::filesystem::path carpeta_trabajo() const;
    // A folder setting as the tables take it: empty is the working folder,
    // a relative one is under it.
    std::filesystem::path carpeta(const std::string& texto) const;

    // `nombre` made anew in the working folder holding `registros`, in one
    // write over the old file, and left open. False when it could not be
    // made (already reported), or, with the reason in `motivo`, when it was
    // made but a record does not fit: it is then open and empty.
    bool crea(std::string_view nombre, const std::vector<dbf::Campo>& campos,
              const dbf::Lote& registros, std::string& motivo);

    // The reason of the last failure (also written to the error output).
    const std::string& ultimo_error() const { return ultimo_error_; }

  private:
    bool prepara(std::string_view nombre, std::filesystem::path& ruta, bool crear, bool& hallada);
    bool abre_en(const std::filesystem::path& ruta, std::string_view alias);
    void no_abre(const std::string& ruta, const std::string& motivo);
    void traza(const std::string& texto);
    std::filesystem::path en_trabajo(std::string_view nombre) const;
    bool crea_en_trabajo(std::string_view nombre, const std::vector<dbf::Campo>& campos,
                         bool forzar_exclusiva, const dbf::Lote* registros = nullptr,
                         std::string* motivo = nullptr, dbf::Tabla::Archivo* hecho = nullptr);
    static std::string clave(std::string_view alias);

    Estado& e_;
    Avisos& avisos_;
    Reloj& reloj_;
    std::map<std::string, std::unique_ptr<dbf::Tabla>> abiertas_;
    std::string actual_;
    std::string ultimo_error_;
};

// The next value of a counter text: its digits and capital letters count,
// from the right, with carry; other characters are skipped; the length is kept
// and a full counter wraps ("0009" -> "0010", "ZZ" -> "AA", "12-99" -> "13-00").
std::string proximo(std::string_view contador);

}  // namespace tarvesk
