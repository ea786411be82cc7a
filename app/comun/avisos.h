#pragma once
// What the core asks of whoever shows things to the user: message boxes,
// yes/no questions and the one-line status texts. Each front end implements
// it; tests use AvisosGrabados.
#include <string>

namespace tarvesk {

enum class Icono { informacion, advertencia, alto, pregunta };

class Avisos {
  public:
    virtual ~Avisos() = default;
    // A message box with one OK button.
    virtual void aviso(const std::string& titulo, const std::string& texto, Icono icono) = 0;
    // A Yes/No question; true means Yes.
    virtual bool pregunta(const std::string& titulo, const std::string& texto) = 0;
    // A status line (the monitor's m_f.. texts, the printer check).
    virtual void estado(const std::string& texto) = 0;
};

}  // namespace tarvesk
