#pragma once
// The users form's rules: one user at a time over the visible records of
// `usuario`, the navigation, a new user saved only by "Grabar", an edit that
// always sets the password anew, and deletion. Passwords are stored hashed
// and never given back.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tablas.h"

namespace tarvesk {

class Usuarios {
  public:
    explicit Usuarios(Tablas& t) : t_(t) {}
    ~Usuarios() { cierra(); }

    bool abre();  // opens `usuario` on its first record; false when it cannot
    void cierra();

    void inicio();
    void anterior();
    void siguiente();
    void final();

    // The current user's name ("" when the table is empty); never its password.
    std::string nombre() const;
    std::size_t posicion() const { return pos_; }  // from 0
    std::size_t cuantos() const { return recnos_.size(); }

    bool editando() const { return editando_; }
    bool nuevo_en_curso() const { return nuevo_; }
    void nuevo();   // starts editing a user not yet in the table
    void editar();  // starts editing the current user (nothing when there is none)
    // Saves the edit: "" when saved, else the message to show (the password
    // empty: "EL CAMPO NO PUEDE QUEDAR EN BLANCO").
    std::string grabar(const std::string& nombre, const std::string& clave);
    void anular();
    // Deletes the current user and stands on the next one, or the previous
    // one when it was the last. False when there was none or it failed.
    bool borrar();

  private:
    void relee();
    dbf::Tabla* tabla();

    Tablas& t_;
    std::vector<std::uint32_t> recnos_;
    std::size_t pos_ = 0;
    bool editando_ = false, nuevo_ = false;
};

inline constexpr const char* campo_en_blanco = "EL CAMPO NO PUEDE QUEDAR EN BLANCO";

}  // namespace tarvesk
