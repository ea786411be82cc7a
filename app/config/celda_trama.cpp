#include "celda_trama.h"

namespace tarvesk {

bool valor_admitido(ColumnaTrama c, long long valor) {
    return valor >= (c == ColumnaTrama::largo ? 1 : 0) && valor <= maximo_celda(c);
}

bool pon_celda_trama(Tablas& t, const std::string& tabla, int registro, ColumnaTrama c,
                     long long valor) {
    if (!valor_admitido(c, valor) || registro < 1 || !t.abrir(tabla)) return false;
    dbf::Tabla& x = t.actual();
    if (!x.ve(static_cast<uint32_t>(registro))) return false;
    const char* campo = c == ColumnaTrama::inicio  ? "inicio"
                        : c == ColumnaTrama::largo ? "largo"
                                                   : "vector";
    bool ok = x.reemplaza(campo, valor);
    x.primero();
    return ok;
}

}  // namespace tarvesk
