#pragma once
// Where a printing run writes the printer's answers (the Z memories): files
// of the working folder, written whole over what they held. A reading that
// runs without anyone watching hands them to a writer thread, which writes
// them one after another while the run waits on the printer (its disk paths
// stay warm there, where between two printer calls each write would start
// cold), and keeps the texts it wrote for the parse pass, which then need
// not read them back.
//
//   GrabadoraRespuestas g;
//   run.graba_con(&g);      // each answer handed over; the run has them
//   run.imprime();          //   written before it judges how it went
//   auto hechas = g.toma(); // what reached the disk, and what did not
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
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
    GrabadoraRespuestas() = default;
    GrabadoraRespuestas(const GrabadoraRespuestas&) = delete;
    GrabadoraRespuestas& operator=(const GrabadoraRespuestas&) = delete;
    ~GrabadoraRespuestas();
    // `texto` is to be the whole content of `archivo` (a plain name) of
    // `carpeta`; `fila` is the run's row, for telling a failure. A writer
    // thread of its own writes it, in the order handed over, while the run
    // waits for the printer's next answer.
    void encarga(const std::filesystem::path& carpeta, std::string archivo, std::string texto,
                 std::size_t fila);
    struct Fallo {
        std::size_t fila;
        std::string archivo;
    };
    // Waits until every answer handed over since the last call is written;
    // the ones that could not be written.
    std::vector<Fallo> graba();
    // After writing what is pending: everything written and failed so far,
    // handed over.
    RespuestasGrabadas toma();

  private:
    struct Pendiente {
        const std::filesystem::path* carpeta;  // in carpetas_: a run's answers share one
        std::string archivo, texto;
        std::size_t fila;
        bool grabada = false;
    };
    void escribe();
    bool escribe(const Pendiente& p);  // by whichever thread holds it

    // Handed over to the writer: nothing is taken out of either while it may
    // read them, and a deque keeps its elements in place as it grows.
    std::deque<std::filesystem::path> carpetas_;
    std::deque<Pendiente> pendientes_;
    RespuestasGrabadas hechas_;
    CarpetaRespuestas carpeta_;  // the writer's
    // Waking the writer costs about as much as one write: it is woken for a
    // batch of answers, or for the last ones when the run wants them all.
    static constexpr std::size_t tanda = 8;
    std::mutex m_;
    std::condition_variable hay_;                         // for the writer
    std::condition_variable hecho_;                       // for the run, waiting in graba()
    std::size_t encargadas_ = 0, escritas_ = 0;           // under m_
    bool dormido_ = false, apura_ = false, fin_ = false;  // under m_
    std::thread escritor_;
};

}  // namespace tarvesk
