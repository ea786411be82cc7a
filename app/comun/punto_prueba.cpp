#include "comun/punto_prueba.h"

#include <signal.h>

#include <charconv>
#include <cstdlib>
#include <string>

namespace tarvesk {

namespace {

struct Parada {
    std::string punto;
    long vez = 1;
    long pasadas = 0;
};

Parada* parada() {
    static Parada* p = [] {
        const char* v = std::getenv("TARVESK_PARADA");
        if (!v || !*v) return static_cast<Parada*>(nullptr);
        auto* r = new Parada;
        std::string_view s(v);
        auto dos = s.find(':');
        r->punto = std::string(s.substr(0, dos));
        if (dos != std::string_view::npos)
            std::from_chars(s.data() + dos + 1, s.data() + s.size(), r->vez);
        return r;
    }();
    return p;
}

}  // namespace

void punto_de_prueba(std::string_view punto) {
    Parada* p = parada();
    if (p && punto == p->punto && ++p->pasadas == p->vez) ::raise(SIGKILL);
}

}  // namespace tarvesk
