#pragma once
// Where a printing run writes the printer's answers (the Z memories): files
// of the working folder, written whole over what they held. A reading that
// runs without anyone watching hands them to a writer that writes them all
// at once when the run has them (one after another the disk's paths stay
// warm, where between two printer calls each starts cold), and keeps the
// texts it wrote for the parse pass, which then need not read them back.
//
//   GrabadoraRespuestas g;
//   run.graba_con(&g);      // each answer handed over; the run has them
//   run.imprime();          //   written before it judges how it went
//   auto hechas = g.toma(); // what reached the disk, and what did not
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tarvesk {

// The working folder and a handle on it, opened at the first answer.
class CarpetaRespuestas {
  public:
    CarpetaRespuestas() = default;
    CarpetaRespuestas(const CarpetaRespuestas&) = delete;
    CarpetaRespuestas& operator=(const CarpetaRespuestas&) = delete;
    ~CarpetaRespuestas() { cambia({}); }
    // Another folder (or none): the handle is opened again when needed.
    void cambia(const std::filesystem::path& carpeta);
    const std::filesystem::path& carpeta() const { return carpeta_; }
    bool elegida() const { return !carpeta_.empty(); }
    // `texto` as the whole content of `archivo` (a plain name). Only a
    // regular file is written, never through a link; false when it was not
    // written whole, with errno telling why.
    bool graba(const std::string& archivo, std::string_view texto);

  private:
    std::filesystem::path carpeta_;
    int fd_ = -1;
    bool abierta_ = false;
};

// What a reading's runs wrote, by file name in capitals (the last text
// written under each), and the names whose writing failed.
struct RespuestasGrabadas {
    std::unordered_map<std::string, std::string> textos;
    std::unordered_set<std::string> fallidas;
};

class GrabadoraRespuestas {
  public:
    // `texto` is to be the whole content of `archivo` (a plain name) of
    // `carpeta`; `fila` is the run's row, for telling a failure.
    void encarga(const std::filesystem::path& carpeta, std::string archivo, std::string texto,
                 std::size_t fila);
    struct Fallo {
        std::size_t fila;
        std::string archivo;
    };
    // Writes every answer handed over since the last call, in order; the
    // ones that could not be written.
    std::vector<Fallo> graba();
    // After writing what is pending: everything written and failed so far,
    // handed over.
    RespuestasGrabadas toma();

  private:
    struct Pendiente {
        std::size_t carpeta;  // in carpetas_: a run hands all its answers for one folder
        std::string archivo, texto;
        std::size_t fila;
    };
    std::vector<std::filesystem::path> carpetas_;
    std::vector<Pendiente> pendientes_;
    RespuestasGrabadas hechas_;
    CarpetaRespuestas carpeta_;
};

}  // namespace tarvesk
