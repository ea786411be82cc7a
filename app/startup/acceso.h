#pragma once
// The login's rules, without its window: the user list (creating the initial
// user on an empty table), automatic login, CONFIRMAR with its three
// attempts, the 50-second time-out, and the stored passwords kept as hashes.
//
//   Acceso a(estado, tablas, avisos, ajustes);
//   auto nombres = a.abre();
//   if (a.automatico()) ...                   // logged in
//   switch (a.confirma(nombre, clave)) ...    // each CONFIRMAR
//   every 100 ms: if (a.tic()) ...            // timed out
//   a.termina(exito);
#include <string>
#include <vector>

#include "comun/avisos.h"
#include "comun/estado.h"
#include "data/tablas.h"

namespace tarvesk {

inline constexpr const char* usuario_inicial = "USUARIO INICIAL";

// What the login needs from the settings.
struct AjustesAcceso {
    std::string clave_inicial;  // installation: the initial user's password (or its hash)
    bool automatico = false;    // workstation: log in as the first user at once
};

// Installation setting "clave_inicial" (default "1234") and workstation
// setting "automatico" (default no), read from their files.
AjustesAcceso lee_ajustes_acceso(const Estado& e);

enum class Confirmacion {
    en_blanco,  // "LA CLAVE NO PUEDE ESTAR EN BLANCO" shown; try again
    reinstale,  // no users table: the caller shows "Reinstale el Sistema por favor..." and fails
    valida,     // logged in
    invalida,   // "CLAVE INVALIDA, Intento n de 3" shown; try again
    agotada,    // the same message with 3: the login fails
};

class Acceso {
  public:
    Acceso(Estado& e, Tablas& t, Avisos& a, AjustesAcceso ajustes);

    // Opening: la_etapa 0, no attempts, swsalida false, the names in order
    // (the initial user added to an empty table), no logged-in user.
    std::vector<std::string> abre();
    // With automatic login set and a user in the table: the first one in
    // physical order is logged in. True when it was.
    bool automatico();
    Confirmacion confirma(const std::string& nombre, const std::string& clave);
    // One 100 ms tick of the time-out; true when 50 seconds are up.
    bool tic();
    double lapso() const { return lapso_; }
    int intentos() const { return intentos_; }
    // Closing: la_etapa 4 and swsalida false on success, 5 and true otherwise;
    // every table closed.
    void termina(bool exito);

  private:
    std::vector<std::string> nombres();
    bool crea_inicial();
    void entra(dbf::Tabla& u);
    void guarda_hash(dbf::Tabla& u, const std::string& clave);

    Estado& e_;
    Tablas& t_;
    Avisos& a_;
    AjustesAcceso ajustes_;
    int intentos_ = 0;
    int tics_ = 0;
    double lapso_ = 0;
};

// Widens a `clave` field too narrow for a hash, keeping every record: the
// table is rebuilt beside the original and renamed over it. True when the
// field is wide enough now (or already was); false, with the reason, when the
// table could not be taken alone or rewritten; it is then left as it was.
bool ensancha_clave(Tablas& t, std::string& error);

}  // namespace tarvesk
