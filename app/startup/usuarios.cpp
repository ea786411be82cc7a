#include "startup/usuarios.h"

#include "comun/texto.h"
#include "startup/clave.h"

namespace tarvesk {

bool Usuarios::abre() {
    if (!t_.abrir("usuario")) return false;
    relee();
    pos_ = 0;
    return true;
}

void Usuarios::cierra() {
    editando_ = nuevo_ = false;
    if (t_.abierta("usuario")) t_.f_cerrar("usuario");
}

dbf::Tabla* Usuarios::tabla() {
    return t_.tabla("usuario");
}

void Usuarios::relee() {
    recnos_.clear();
    if (auto* u = tabla())
        u->recorre([&](dbf::Tabla& r) {
            recnos_.push_back(r.recno());
            return true;
        });
    if (pos_ >= recnos_.size()) pos_ = recnos_.empty() ? 0 : recnos_.size() - 1;
}

void Usuarios::inicio() {
    pos_ = 0;
}
void Usuarios::anterior() {
    if (pos_ > 0) --pos_;
}
void Usuarios::siguiente() {
    if (pos_ + 1 < recnos_.size()) ++pos_;
}
void Usuarios::final() {
    pos_ = recnos_.empty() ? 0 : recnos_.size() - 1;
}

std::string Usuarios::nombre() const {
    auto* u = const_cast<Usuarios*>(this)->tabla();
    if (!u || recnos_.empty() || !u->ve(recnos_[pos_])) return {};
    return recorta_der(u->texto("nombre"));
}

void Usuarios::nuevo() {
    editando_ = nuevo_ = true;
}

void Usuarios::editar() {
    if (recnos_.empty()) return;
    editando_ = true;
    nuevo_ = false;
}

std::string Usuarios::grabar(const std::string& nombre, const std::string& clave) {
    if (!editando_) return {};
    if (clave_normal(clave).empty()) return campo_en_blanco;
    auto* u = tabla();
    if (!u) return "No se pudo abrir la tabla de usuarios";
    std::string h = hash_clave(clave);
    int i = u->indice("clave");
    if (h.empty() || i < 0 || static_cast<int>(h.size()) > u->campos()[i].largo)
        return "No se pudo cifrar la clave; reinicie el sistema para ajustar la tabla de usuarios";
    dbf::Valores v{{"nombre", recorta(nombre)}, {"clave", h}};
    bool ok = nuevo_ ? u->agrega(v) : (u->ve(recnos_[pos_]) && u->reemplaza(v));
    if (!ok) return "No se pudo grabar el usuario: " + u->error();
    std::uint32_t recno = u->recno();
    editando_ = nuevo_ = false;
    relee();
    for (std::size_t k = 0; k < recnos_.size(); ++k)
        if (recnos_[k] == recno) pos_ = k;
    return {};
}

void Usuarios::anular() {
    editando_ = nuevo_ = false;
}

bool Usuarios::borrar() {
    auto* u = tabla();
    if (!u || recnos_.empty() || !u->ve(recnos_[pos_]) || !u->borra()) return false;
    // Standing on the same place is the next record; past the end, the previous.
    relee();
    return true;
}

}  // namespace tarvesk
