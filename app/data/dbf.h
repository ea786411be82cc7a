#pragma once
// Tables in the xBase file format, read and written by us: dBASE III (0x03,
// 0x83), FoxPro 2 (0xF5) and Visual FoxPro (0x30, 0x31, 0x32). New tables are
// Visual FoxPro tables marked Windows-1252, so Windows stations read them too.
//
// Text is kept as the bytes the file holds (Windows-1252). Records marked
// deleted stay in the file but are skipped by primero()/siguiente().
//
// Locks between processes are open-file-description fcntl locks at the
// offsets of the original engine: record n at 0x7FFFFFFE - n (the header is
// record 0); a whole-table lock covers 0x77FFFFFF..0x7FFFFFFE (the header
// byte and the 0x07FFFFFF bytes below it). An exclusive opening holds a write
// lock on 0x77FFFFFF..0x7FFFFFFF, a shared opening a read lock on the byte
// 0x7FFFFFFF, so they keep each other out while shared openers can still lock
// the table. Windows stations see the table and record locks, not the
// exclusive opening.
#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "comun/reloj.h"

namespace tarvesk::dbf {

// A calendar date; all zero is the blank date.
struct Fecha {
    int anio = 0, mes = 0, dia = 0;
    bool vacia() const { return anio == 0; }
    auto operator<=>(const Fecha&) const = default;
};

// A date and a time of day (type T); a blank date is a blank date-time.
struct FechaHora {
    Fecha fecha;
    int hora = 0, minuto = 0, segundo = 0, milisegundo = 0;
    bool vacia() const { return fecha.vacia(); }
    auto operator<=>(const FechaHora&) const = default;
};

// The local wall-clock date and time of an instant of the run's clock.
FechaHora fecha_hora_local(Reloj::Instante t);

struct Campo {
    std::string nombre;  // up to 10 characters; written in capitals
    char tipo = 'C';     // C N F L D T I M; also read: B Y G W Q V 0 (_NullFlags)
    int largo = 0;
    int decimales = 0;
    std::uint8_t banderas = 0;  // 0x01 system, 0x02 nullable, 0x04 binary, 0x0C autoincrement
    int desplazamiento = 0;  // offset in the record (the delete mark is byte 0); set by the engine
};

// Shorthands for schema definitions.
Campo campo_c(std::string nombre, int largo);
Campo campo_n(std::string nombre, int largo, int decimales = 0);
Campo campo_l(std::string nombre);
Campo campo_d(std::string nombre);
Campo campo_t(std::string nombre);
Campo campo_i(std::string nombre);
Campo campo_m(std::string nombre);

// A value to write. Text (also from a string literal), number, integer,
// logical, date, date-time; monostate writes the field's blank value.
using Valor = std::variant<std::monostate, std::string, double, long long, bool, Fecha, FechaHora>;
// Field-name/value pairs, e.g. {{"fecha", ahora}, {"linea", "<FIN>"}}.
using Valores = std::vector<std::pair<std::string, Valor>>;

// The records of a batch, asked for in order: a vector's, or
// made one at a time into one buffer, so a long batch of records held
// elsewhere is not copied whole into field values first.
class Lote {
  public:
    Lote(const std::vector<Valores>& registros)  // NOLINT: a vector is a batch
        : registros_(&registros), n_(registros.size()) {}
    Lote(std::initializer_list<Valores> registros)
        : dados_(registros), registros_(&dados_), n_(dados_.size()) {}
    // `n` records; `haz(i, v)` puts record i's values into `v`, which holds
    // the previous record's.
    Lote(std::size_t n, std::function<void(std::size_t, Valores&)> haz)
        : n_(n), haz_(std::move(haz)) {}
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    // Record i; a made one lasts until the next is asked for.
    const Valores& operator[](std::size_t i) const {
        if (registros_) return (*registros_)[i];
        haz_(i, hecho_);
        return hecho_;
    }
    Lote(const Lote&) = delete;
    Lote& operator=(const Lote&) = delete;

  private:
    std::vector<Valores> dados_;  // those given in braces
    const std::vector<Valores>* registros_ = nullptr;
    std::size_t n_ = 0;
    std::function<void(std::size_t, Valores&)> haz_;
    mutable Valores hecho_;
};

enum class Apertura { compartida, exclusiva };

class Tabla {
  public:
    // Opens an existing table, standing on its first visible record. nullptr, with the reason in
    // Spanish in `error`, when it is missing, damaged or held exclusively by another opener.
    // Opening never changes the file. `reloj` stamps the header date on writes (the system clock
    // when null).
    static std::unique_ptr<Tabla> abre(const std::filesystem::path& ruta, Apertura modo,
                                       std::string& error, Reloj* reloj = nullptr);
    // Creates an empty Visual FoxPro table with these fields (and its .fpt when
    // one is a memo), replacing any table of that name. False with the reason.
    static bool crea(const std::filesystem::path& ruta, const std::vector<Campo>& campos,
                     std::string& error);
    // The same table holding `registros` from the start, all written at once
    // while the new table is held. False with the reason; `creada` then tells
    // whether the table was made (empty) and only a value did not fit.
    // With `hecho`, a table without memos hands over the bytes it was written
    // with, for copies of it (crea_como); otherwise `hecho` is left empty.
    struct Archivo {
        std::string bytes;  // header, records and end mark
        std::uint32_t cabecera = 0, largo = 0, cuenta = 0;
    };
    static bool crea_con(const std::filesystem::path& ruta, const std::vector<Campo>& campos,
                         const Lote& registros, std::string& error, bool& creada,
                         Archivo* hecho = nullptr);
    // A new table holding the last `n` records of the table `hecho` was
    // written with, its fields and today's date, written as crea_con writes.
    static bool crea_como(const std::filesystem::path& ruta, const Archivo& hecho, std::uint32_t n,
                          std::string& error);

    ~Tabla();
    Tabla(const Tabla&) = delete;
    Tabla& operator=(const Tabla&) = delete;

    const std::filesystem::path& ruta() const { return ruta_; }
    Apertura modo() const { return modo_; }
    std::uint8_t tipo_archivo() const { return tipo_; }
    const std::vector<Campo>& campos() const { return campos_; }
    // Position of a field by name without regard to case; -1 when missing.
    int indice(std::string_view nombre) const;
    // Physical records, deleted ones included (re-read from the header when shared).
    std::uint32_t cuenta();

    // Record pointer: 1-based physical record; fin() past the last one.
    bool primero();    // first visible record; false (at the end) when none
    bool siguiente();  // next visible record; false at the end
    // Physical record `recno`, visible or not; false when out of range.
    bool ve(std::uint32_t recno);
    bool fin() const { return recno_ == 0 || recno_ > cuenta_; }
    std::uint32_t recno() const { return recno_; }
    bool borrado() const;  // the current record is marked deleted
    // Visible records from the first, in table order; stops early when `f` returns false.
    template <class F>
    void recorre(F&& f) {
        for (bool hay = primero(); hay; hay = siguiente())
            if (!f(*this)) break;
    }

    // Fields of the current record by name. At the end every field reads blank.
    // An unknown field name throws std::out_of_range with a Spanish text.
    std::string texto(std::string_view campo) const;     // as stored, blank-padded (memo: its text)
    double numero(std::string_view campo) const;         // N F I B Y; blank is 0
    long long entero(std::string_view campo) const;      // numero() truncated
    bool logico(std::string_view campo) const;           // T t Y y are true
    Fecha fecha(std::string_view campo) const;           // D, or the date of a T
    FechaHora fecha_hora(std::string_view campo) const;  // T, or a D at midnight
    std::string memo(std::string_view campo) const;      // text of a memo field; "" when blank
    Valor valor(std::string_view campo) const;           // typed by the field

    // Writing. False with error() set; the record is then left as it was.
    // Appends one record (unnamed fields blank); it becomes current. The header
    // count and date are rewritten after the record, so a process killed
    // between two appends leaves a table holding every record fully written.
    bool agrega(const Valores& valores = {});
    // The records a run writes together, as one append: one header lock, one
    // count read, one write of the records and one of the header. All or none:
    // a value that does not fit leaves the table as it was. The last one becomes current.
    bool agrega_lote(const Lote& lote);
    // Replaces fields of the current record under its record lock; the other
    // fields (also what another station wrote there meanwhile) and memos stay.
    bool reemplaza(std::string_view campo, const Valor& valor);
    bool reemplaza(const Valores& valores);
    bool borra();     // marks the current record deleted
    bool recupera();  // clears its delete mark
    // Removes every record / the deleted ones. Need an exclusive opening or the table lock.
    bool zap();
    bool pack();
    // An empty Visual FoxPro table with the same fields at `destino`.
    bool copia_estructura(const std::filesystem::path& destino, std::string& error) const;

    // Whole-table lock: one try, no waiting. An exclusive opening counts as locked.
    bool bloquea();
    void desbloquea();
    bool bloqueada() const { return bloqueo_ || modo_ == Apertura::exclusiva; }

    const std::string& error() const { return error_; }

  private:
    Tabla() = default;
    // The new file `datos` at `ruta`, held while it is written over any old
    // one, with an old memo file beside it removed.
    static bool escribe_nueva(const std::filesystem::path& ruta, std::string_view datos,
                              std::string& error);
    struct Memo;
    bool valida(std::string& error);
    std::uint64_t bloque_memo(const Campo& c) const;
    std::string memo_fuera();
    bool lee_cuenta();
    bool carga(std::uint32_t recno, std::uint32_t adelante = UINT32_MAX);
    bool visible_desde(std::uint32_t recno);
    const Campo& campo(std::string_view nombre) const;
    // The same position, trying `pista` first (values usually come in the
    // fields' order).
    int indice(std::string_view nombre, std::size_t pista) const;
    std::string_view bytes(const Campo& c) const;
    bool codifica(const Campo& c, const Valor& v, char* destino);
    // Where the values of the last record encoded went: the records of a
    // batch usually name the same fields in the same order.
    struct ModeloValores {
        bool hay = false;                  // whether a record was encoded yet
        std::vector<std::string> nombres;  // its names, in its order
        std::vector<int> donde;
    };
    bool codifica_registro(const Valores& valores, char* registro, ModeloValores& modelo);
    void pon_blanco();
    bool numera(std::string& registros, std::uint32_t n);
    bool escribe(const void* datos, std::size_t n, std::uint64_t donde);
    bool lee(void* datos, std::size_t n, std::uint64_t donde);
    bool escribe_cabecera();
    bool escribe_memo(const Campo& c, const std::string& texto, char* destino);
    bool toma(long desde, long largo);
    void suelta(long desde, long largo);
    bool modifica(std::size_t desde, const char* datos, std::size_t n);
    bool puede_reorganizar();
    bool falla(std::string texto);

    std::filesystem::path ruta_;
    Apertura modo_ = Apertura::compartida;
    Reloj* reloj_ = nullptr;
    int fd_ = -1;
    bool solo_lectura_ = false;
    bool bloqueo_ = false;
    std::uint8_t tipo_ = 0x30;
    std::uint32_t cuenta_ = 0;
    std::uint32_t cabecera_ = 0;  // header length
    std::uint32_t largo_ = 0;     // record length
    std::vector<Campo> campos_;
    std::vector<int> desc_autoinc_;    // descriptor offsets of autoincrement fields
    mutable int nombres_unicos_ = -1;  // no two fields named alike: 1, 0, or -1 unknown yet
    std::uint32_t recno_ = 0;
    std::string registro_;  // the current record's bytes; blank at the end
    std::string blanco_;    // a blank record
    // Read-ahead of a scan: records [cache_desde_, cache_desde_ + cache_n_).
    std::string cache_;
    std::uint32_t cache_desde_ = 0, cache_n_ = 0;
    std::unique_ptr<Memo> memo_;
    std::string error_;
};

}  // namespace tarvesk::dbf
