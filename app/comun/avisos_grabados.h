#pragma once
// Recorder of everything the core showed, with scripted answers to questions.
#include <deque>
#include <string>
#include <vector>

#include "avisos.h"

namespace tarvesk {

class AvisosGrabados : public Avisos {
  public:
    struct Mensaje {
        std::string titulo, texto;
        Icono icono;
    };
    std::vector<Mensaje> mensajes;
    std::vector<Mensaje> preguntas;
    std::vector<std::string> estados;
    std::deque<bool> respuestas;  // consumed in order; No once empty

    void aviso(const std::string& titulo, const std::string& texto, Icono icono) override {
        mensajes.push_back({titulo, texto, icono});
    }
    bool pregunta(const std::string& titulo, const std::string& texto) override {
        preguntas.push_back({titulo, texto, Icono::pregunta});
        if (respuestas.empty()) return false;
        bool r = respuestas.front();
        respuestas.pop_front();
        return r;
    }
    void estado(const std::string& texto) override { estados.push_back(texto); }
};

}  // namespace tarvesk
