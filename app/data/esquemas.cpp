/*
 * Defines the tables of the system in code, their fields and starting records, and writes them out
 * as real files. define() builds the list once, on the first call to esquemas(), and lookups by
 * name search that same list. crea_origen walks it, creating each table that is not transient and
 * appending its records through the table engine. The order of valores_trama ties several pieces
 * together: the labels, the records of ztrama and the amount columns of zzeta all follow it by
 * position.
 */
#include "data/esquemas.h"

#include <stdexcept>
#include <system_error>

#include "comun/texto.h"

namespace tarvesk {

namespace fs = std::filesystem;
using namespace dbf;

// Position is meaning here: the labels below pair with these by index, and places 0 and 1, a date
// and a text, are treated apart from the twenty amounts after them. Inserting or reordering a name
// means changing the labels and both loops with it.
const std::array<std::string_view, 22> valores_trama = {
    "fecha",     "hasta",      "exento",   "ncexento", "base_a",  "iva_a",   "ncbase_a", "nciva_a",
    "base_b",    "iva_b",      "ncbase_b", "nciva_b",  "base_c",  "iva_c",   "ncbase_c", "nciva_c",
    "percibido", "npercibido", "igtf",     "vigtf",    "nc_igtf", "vnc_igtf"};

namespace {

// Labels the layout editor shows for the 22 values of a Z layout.
constexpr std::array<const char*, 22> etiquetas_trama = {
    "Fecha de la Z", "Ultima factura",    "Exento",          "Exento N/C",
    "Base tasa A",   "IVA tasa A",        "Base N/C tasa A", "IVA N/C tasa A",
    "Base tasa B",   "IVA tasa B",        "Base N/C tasa B", "IVA N/C tasa B",
    "Base tasa C",   "IVA tasa C",        "Base N/C tasa C", "IVA N/C tasa C",
    "IVA percibido", "IVA percibido N/C", "Base IGTF",       "Monto IGTF",
    "Base IGTF N/C", "Monto IGTF N/C"};

// One record per value, in the same order, so that record k + 1 of the table describes entry k of
// the array.
std::vector<Valores> registros_trama() {
    std::vector<Valores> r;
    for (std::size_t i = 0; i < valores_trama.size(); ++i) {
        // Positions are read from a sample answer in the layout editor; the
        // template only says what each record holds.
        std::string tipo = i == 0 ? "F" : i == 1 ? "C" : "N";
        // resultado is not named, so it stays blank. The zeros are written as long long because
        // the field encoder accepts whole numbers only in that form or as double.
        r.push_back({{"nombre", std::string(etiquetas_trama[i])},
                     {"inicio", 0LL},
                     {"largo", 0LL},
                     {"vector", 0LL},
                     {"tipo", tipo},
                     {"oinicio", 0LL},
                     {"olargo", 0LL},
                     {"ovector", 0LL}});
    }
    return r;
}

// Five fixed fields and then one N(16,2) column for each amount, 25 in all.
std::vector<Campo> campos_zzeta() {
    std::vector<Campo> c = {campo_c("maquina", 20), campo_c("zeta", 4), campo_d("fecha"),
                            campo_c("desde", 10), campo_c("hasta", 10)};
    // Starts at 2 because fecha and hasta, the first two names, are already among the fixed fields
    // with their own types; starting at 0 would declare them twice.
    for (std::size_t i = 2; i < valores_trama.size(); ++i)
        c.push_back(campo_n(std::string(valores_trama[i]), 16, 2));
    return c;
}

// Each entry gives name, fields, starting records and, when present, the transient flag. In a
// starting record the fields left out stay blank. A misspelt name is not caught here but when
// crea_origen appends the record.
std::vector<Esquema> define() {
    std::vector<Esquema> e;
    // Value types must suit the fields: the rates are doubles for N(6,2), so 16.0 is stored as
    // 16.00, while the fields without decimals take long long.
    e.push_back(
        {"xsistema",
         {campo_n("tiempo", 3), campo_c("archifis", 150), campo_n("colaimpre", 1),
          campo_n("iva1", 6, 2), campo_n("iva2", 6, 2), campo_n("iva3", 6, 2),
          campo_n("iva4", 6, 2), campo_c("mensa", 40), campo_n("tf_lm", 3), campo_n("tf_lc", 3),
          campo_n("horaz", 2), campo_l("minimiza"), campo_l("autosale"), campo_c("ffecha", 8),
          campo_l("dpuntos"), campo_c("otro", 20), campo_n("sombra", 1)},
         {{{"tiempo", 2LL},
           {"archifis", "factura.txt"},
           {"colaimpre", 1LL},
           {"iva1", 16.0},
           {"iva2", 8.0},
           {"iva3", 31.0},
           {"iva4", 0.0},
           {"tf_lm", 10LL},
           {"tf_lc", 8LL},
           {"horaz", 24LL},
           {"minimiza", false},
           {"autosale", false},
           {"ffecha", "DDMMAAAA"},
           {"dpuntos", true},
           {"sombra", 0LL}}}});
    // Digits in quotes are deliberate for the encoder: modelo and tipo are character fields, and a
    // number would be refused as the wrong type.
    e.push_back(
        {"ximpresora",
         {campo_c("modelo", 1), campo_c("tipo", 1), campo_c("puerto", 10), campo_c("ip", 15),
          campo_c("puerta", 8), campo_l("bits32"), campo_c("pie1", 50), campo_c("pie2", 50),
          campo_c("pie3", 50), campo_c("ntrama", 15), campo_t("fecha")},
         {{{"modelo", "3"}, {"tipo", "2"}, {"puerto", "COM1"}, {"bits32", false}}}});
    // One record with all but contribuye blank, so the table starts with a row that can be filled
    // in by replacing fields.
    e.push_back({"xcontrol",
                 {campo_c("nombre", 100), campo_c("rif", 12), campo_c("direccion", 200),
                  campo_c("telefonos", 60), campo_c("correo", 60), campo_l("contribuye"),
                  campo_n("alicuota1", 6, 2), campo_n("porcen1", 6, 2)},
                 {{{"contribuye", false}}}});
    e.push_back(
        {"zestacion",
         {campo_l("tipo"), campo_c("carpeta", 100), campo_n("numero", 3), campo_c("nombre", 20)},
         {{{"tipo", false}}}});
    e.push_back({"usuario",
                 {campo_c("nombre", 30), campo_c("clave", 128), campo_c("negadas", 100),
                  campo_l("limitado")},
                 {}});
    // The closing true marks the table as transient: its fields can be looked up, but crea_origen
    // writes no file for it.
    e.push_back({"fiscal", {campo_c("linea", 200)}, {}, true});
    e.push_back({"salida",
                 {campo_c("linea", 200), campo_c("imprime", 200), campo_c("recibe", 200)},
                 {},
                 true});
    e.push_back({"rreporte", {campo_t("fecha"), campo_c("linea", 200)}, {}});
    // The counter is text of four places, so its zeros are part of the value.
    e.push_back({"contador", {campo_c("zeta", 4)}, {{{"zeta", "0000"}}}});
    e.push_back({"zzeta", campos_zzeta(), {}});
    e.push_back({"ztrama",
                 {campo_c("nombre", 30), campo_n("inicio", 3), campo_n("largo", 2),
                  campo_n("vector", 3), campo_c("resultado", 40), campo_c("tipo", 1),
                  campo_n("oinicio", 3), campo_n("olargo", 2), campo_n("ovector", 3)},
                 registros_trama()});
    e.push_back({"u_factura", {campo_c("linea", 200)}, {}, true});
    e.push_back({"u_devolucion", {campo_c("linea", 200)}, {}, true});
    e.push_back({"calculadora", {campo_c("calculo", 200)}, {}});
    return e;
}

}  // namespace

// A function-local static: built once, even if several threads arrive together, and kept until the
// program ends. The pointers and references that the lookups return stay valid for that reason.
const std::vector<Esquema>& esquemas() {
    static const std::vector<Esquema> todas = define();
    return todas;
}

const Esquema* esquema(std::string_view nombre) {
    for (const auto& e : esquemas())
        if (igual_sin_caso(e.nombre, nombre)) return &e;
    return nullptr;
}

// For callers that name a table known to exist: an unknown name throws here, where esquema() would
// return nullptr.
const std::vector<Campo>& campos_de(std::string_view nombre) {
    if (auto* e = esquema(nombre)) return e->campos;
    throw std::out_of_range("Tabla desconocida: " + std::string(nombre));
}

bool crea_origen(const fs::path& carpeta, std::string& error) {
    std::error_code ec;
    fs::create_directories(carpeta, ec);
    // Looks at the outcome and not at ec: a folder that already existed is as good as one just
    // made.
    if (!fs::is_directory(carpeta)) {
        error = "No se puede crear la carpeta " + carpeta.string();
        return false;
    }
    for (const auto& e : esquemas()) {
        if (e.transitoria) continue;
        fs::path ruta = carpeta / (e.nombre + ".dbf");
        if (!Tabla::crea(ruta, e.campos, error)) return false;
        // Each table is reopened exclusively to receive its records, so the appends need no locks.
        // The first failure stops the run, and tables written before it stay in the folder.
        auto t = Tabla::abre(ruta, Apertura::exclusiva, error);
        if (!t) return false;
        for (const auto& r : e.registros) {
            if (!t->agrega(r)) {
                // The reason is copied out before returning, because the table object that holds
                // it goes away with this scope.
                error = t->error();
                return false;
            }
        }
    }
    return true;
}

}  // namespace tarvesk
