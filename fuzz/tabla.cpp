// The table engine on a mutated table: opened shared, every field of the
// first records read, a record and a batch appended, one replaced, deleted and recovered;
// then opened exclusively and packed. The input is the table's bytes, then,
// after a line "FPT", its memo file's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "carpeta.h"
#include "data/dbf.h"

using namespace tarvesk;
using namespace tarvesk::dbf;

namespace {

// A value of the field's own kind, as the application writes them.
Valor de_su_tipo(const Campo& c) {
    switch (c.tipo) {
        case 'N':
        case 'F':
        case 'B':
            return 12.5;
        case 'I':
            return 7LL;
        case 'L':
            return true;
        case 'D':
            return Fecha{2024, 1, 31};
        case 'T':
            return FechaHora{{2024, 2, 29}, 23, 59, 59, 999};
        default:
            return std::string("TARVESK 0123456789");
    }
}

// Every field of the first records (a mutated count would make a scan the
// whole run's cost; the records past these read the same way).
void lee_todo(Tabla& t) {
    int quedan = 16;
    for (bool hay = t.primero(); hay && quedan-- > 0; hay = t.siguiente())
        for (const auto& c : t.campos()) {
            (void)t.valor(c.nombre);
            (void)t.texto(c.nombre);
            (void)t.fecha_hora(c.nombre);
            (void)t.entero(c.nombre);
        }
    (void)t.ve(t.cuenta());
    (void)t.ve(t.cuenta() + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    std::string_view entrada(reinterpret_cast<const char*>(datos), n);
    std::string_view dbf = entrada, fpt;
    if (auto corte = entrada.find("\nFPT\n"); corte != std::string_view::npos) {
        dbf = entrada.substr(0, corte);
        fpt = entrada.substr(corte + 5);
    }
    const auto ruta = fuzz::carpeta() / "t.dbf";
    fuzz::escribe(ruta, dbf);
    fuzz::escribe(fuzz::carpeta() / "t.fpt", fpt);
    std::string error;
    {
        auto t = Tabla::abre(ruta, Apertura::compartida, error);
        if (!t) return 0;
        lee_todo(*t);
        Valores v;
        for (const auto& c : t->campos()) v.emplace_back(c.nombre, de_su_tipo(c));
        if (t->agrega(v)) {
            lee_todo(*t);
            if (t->ve(1)) {
                (void)t->reemplaza(v);
                (void)t->borra();
                (void)t->recupera();
            }
        }
        (void)t->agrega_lote({v, {}, v});
        (void)t->copia_estructura(fuzz::carpeta() / "copia.dbf", error);
    }
    if (auto t = Tabla::abre(ruta, Apertura::exclusiva, error)) {
        if (t->primero()) (void)t->borra();
        (void)t->pack();
        lee_todo(*t);
    }
    return 0;
}
