#pragma once
// The claim on a document file while it prints. Beside the file, a hidden
// journal ".NAME.tarvesk" is created with O_EXCL, so of several stations
// watching one folder exactly one holds it; the file itself keeps its name
// and place, so a billing program waiting for it to disappear sees it go
// only once printed. The journal keeps the document's text and the stages
// of its printing, each written to disk before the step it announces:
//
//   reclamado   taken, nothing sent yet: safe to release and print again
//   enviando    the first row is about to reach the printer
//   interrumpido  the printer stopped answering, or the run died, midway;
//               only the operator may resend
//   incompleto  the printer refused a fiscal row; only the operator may resend
//   impreso     every row was accepted; the answer, the log and the file are next
//
// Beside the stages it keeps what reconciling needs later: the printer's
// counters before the first row ("antes"), how many records the log held
// before the document's lines went in ("registro"), a cancellation, and the
// run's answer while the one on disk carries a note ("respuesta").
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarvesk {

enum class Etapa { reclamado, enviando, interrumpido, incompleto, impreso };
const char* nombre_etapa(Etapa e);

// What a journal says.
struct Diario {
    std::string estacion;  // who claimed: host and working folder
    long pid = 0;
    std::string archivo;  // the document's name in its folder
    std::string texto;    // the document as it was claimed
    Etapa etapa = Etapa::reclamado;
    std::string desde;          // when the last stage was written, "YYYY-MM-DD HH:MM:SS"
    bool con_antes = false;     // the counters were read before the first row
    std::string antes_factura;  // the printer's last invoice then ("" unknown)
    std::string antes_nota;     // and its last credit note
    std::optional<std::uint32_t> registro_desde;  // log records before this one's
    bool anulado = false;                         // the document left open was cancelled since
    std::string motivo;                           // what stopped it, as the printer said
    // The run's own answer (one JSON line), kept while the answer on disk
    // says the log is not complete yet; it goes back once it is.
    std::string respuesta;
};

// Whether another live process holds the claim (its lock on the journal).
bool reclamo_vivo(const std::filesystem::path& reclamo);

// The journal of a document file, and back.
std::filesystem::path reclamo_de(const std::filesystem::path& documento);
bool es_reclamo(const std::string& nombre);
std::filesystem::path documento_de(const std::filesystem::path& reclamo);

// Reads a journal; nullopt when it is missing or not one of ours.
std::optional<Diario> lee_reclamo(const std::filesystem::path& reclamo);
// The journals in a folder.
std::vector<std::filesystem::path> reclamos_en(const std::filesystem::path& carpeta);

class Reclamo {
  public:
    // Claims `documento`; nullopt when another holds it (or the journal
    // cannot be created, with the reason in `error`). The claim is complete
    // once its text is written: a journal without it, left by a crash, is
    // stale after `vencimiento_incompleto`.
    static std::optional<Reclamo> toma(const std::filesystem::path& documento,
                                       const std::string& estacion, std::string& error);
    // The text the claim prints, read after the claim was taken.
    bool escribe_texto(const std::string& texto, const std::string& cuando);
    // The journal of an earlier claim, to carry on with it.
    static Reclamo de(const std::filesystem::path& documento) { return Reclamo(documento); }

    // Appends a stage and waits for it to reach the disk.
    bool marca(Etapa etapa, const std::string& cuando);
    // Appends one "clave valor" line and waits for it to reach the disk.
    bool anota(const std::string& clave, const std::string& valor);
    // Removes the journal: the file is free for anyone.
    bool suelta();

    const std::filesystem::path& documento() const { return doc_; }
    std::filesystem::path ruta() const { return reclamo_de(doc_); }

  private:
    explicit Reclamo(std::filesystem::path doc) : doc_(std::move(doc)) {}
    std::filesystem::path doc_;
};

inline constexpr auto vencimiento_incompleto = std::chrono::minutes(2);

// Makes a folder entry's creation or removal durable.
void sincroniza_carpeta(const std::filesystem::path& carpeta);

}  // namespace tarvesk
