#pragma once
// The printer session routines every part of the program uses: open the
// connection, close it, ask whether the printer is on line, and read its
// identity and counters into the status files est_001.txt and est_002.txt
// (written, read back) and into the caller's arrays.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "printing/sesion.h"

namespace tarvesk {

inline constexpr const char* archivo_identidad = "est_001.txt";
inline constexpr const char* archivo_contadores = "est_002.txt";

// Element numbers (from 1) where callers find what they show: "Equipo
// Fiscal" in the identity, "Última Zeta" and "Última Factura" in the counters.
struct Posiciones {
    int registro;
    int ultima_zeta;
    int ultima_factura;
};

class SesionImpresora : public Sesion {
  public:
    SesionImpresora(Estado& e, Avisos& avisos) : e_(e), avisos_(avisos) {}

    // True when the printer is on line.
    virtual bool f_estatusimpresora() = 0;
    // The family's on-line check over the connection as it is, opened again
    // once when that fails, and with no message either way: for asking a
    // printer between documents. Nothing that prints or touches the fiscal
    // memory goes out.
    bool sondea();
    // The identity: est_001.txt written, its fields into `zfiscal`. On
    // failure the message was shown, no file is left and `zfiscal` is as it was.
    bool f_maquinafiscal(std::vector<std::string>& zfiscal);
    bool f_maquinafiscal();
    // The counters: est_002.txt written, its fields into `zdatosf`. Silent.
    bool f_datosfiscales(std::vector<std::string>& zdatosf);
    bool f_datosfiscales();

    virtual Posiciones posiciones() const = 0;
    // Whether the family bound this operation.
    virtual bool vinculada(std::string_view operacion) const = 0;

  protected:
    // The family's reads: the status file written (est_001.txt shows its
    // own messages; est_002.txt none). False on failure.
    virtual bool escribe_identidad(const std::filesystem::path& archivo) = 0;
    virtual bool escribe_contadores(const std::filesystem::path& archivo) = 0;
    // The file's text split into the array's fields.
    virtual std::vector<std::string> campos_identidad(const std::string& texto) const = 0;
    virtual std::vector<std::string> campos_contadores(const std::string& texto) const = 0;
    // Whether the family's reads write the status file themselves once the
    // printer answered (through deja_estatus): an earlier file then stands
    // until that moment and goes if the read fails. Otherwise the library
    // writes it, over a file deleted first so an old one never stands for
    // its answer.
    virtual bool escribe_al_final() const { return false; }

    void error(const std::string& texto);  // a stop message box "Aviso del Sistema"
    std::filesystem::path ruta(const char* archivo) const;
    // pon_estatus for the families that write the status file themselves;
    // the read then takes the text from here.
    bool deja_estatus(const std::filesystem::path& archivo, std::string_view texto);

    Estado& e_;
    Avisos& avisos_;

  private:
    bool callado_ = false;               // error() shows nothing while sondea() asks
    std::optional<std::string> dejado_;  // what deja_estatus left, during lee()
    // Deletes, has the family write, reads back and splits one status file.
    bool lee(const char* archivo, bool identidad, std::vector<std::string>& campos);
};

// The text of a status file of the working folder (name matched without
// regard to case); nullopt when it is missing or unreadable.
std::optional<std::string> lee_estatus(const Estado& e, std::string_view archivo);
// The company check: `c_num_rif` occurs in the text once every "-" is gone
// from both (an empty c_num_rif never does).
bool contiene_rif(std::string_view texto, std::string_view c_num_rif);
// Deletes the status file, whatever the case of its name.
void borra_estatus(const Estado& e, std::string_view archivo);
// Writes `texto` as the status file; false when nothing was written.
bool escribe_estatus(const std::filesystem::path& archivo, std::string_view texto);
// Leaves `texto` as the status file `archivo`, whatever the case of its name
// was: other spellings go; a plain file of that exact name is left as it is
// when it already holds the text and rewritten in place otherwise (no entry
// of the folder changes, no block of the disk is freed); any other is
// replaced by a new file. False, with no file left, when it failed.
bool pon_estatus(const std::filesystem::path& archivo, std::string_view texto);

// Fields of a text split at `separador`; one empty field for an empty text.
std::vector<std::string> parte(std::string_view texto, char separador);
// Element `n` (from 1) of an array; "" beyond its end.
std::string elemento(const std::vector<std::string>& v, int n);

}  // namespace tarvesk
