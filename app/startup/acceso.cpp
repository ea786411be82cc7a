#include "startup/acceso.h"

#include <algorithm>
#include <cstdio>

#include "comun/ajustes.h"
#include "comun/texto.h"
#include "startup/clave.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

constexpr int intentos_max = 3;
constexpr int tics_max = 500;  // 50 s of 100 ms ticks

std::string nombre_de(const dbf::Tabla& u) {
    return mayusculas(recorta(u.texto("nombre")));
}

void traza(const std::string& texto) {
    std::fprintf(stderr, "%s\n", texto.c_str());
}

}  // namespace

AjustesAcceso lee_ajustes_acceso(const Estado& e) {
    AjustesAcceso a;
    a.clave_inicial = ajuste(lee_ajustes(ajustes_instalacion(e)), "clave_inicial", "1234");
    a.automatico = ajuste_si(lee_ajustes(ajustes_estacion(e)), "automatico");
    return a;
}

Acceso::Acceso(Estado& e, Tablas& t, Avisos& a, AjustesAcceso ajustes)
    : e_(e), t_(t), a_(a), ajustes_(std::move(ajustes)) {}

std::vector<std::string> Acceso::abre() {
    e_.la_etapa = 0;
    e_.swsalida = false;
    intentos_ = 0;
    tics_ = 0;
    lapso_ = 0;
    std::string error;
    if (!ensancha_clave(t_, error)) traza(error);
    auto v = nombres();
    if (v.empty() && crea_inicial()) v = nombres();
    e_.c_usuario.clear();
    e_.c_negadas.clear();
    e_.c_limitado = false;
    return v;
}

std::vector<std::string> Acceso::nombres() {
    std::vector<std::string> v;
    if (!t_.abrir("usuario")) return v;
    t_.actual().recorre([&](dbf::Tabla& u) {
        v.push_back(recorta_der(u.texto("nombre")));
        return true;
    });
    t_.f_cerrar("usuario");
    std::stable_sort(v.begin(), v.end());
    return v;
}

bool Acceso::crea_inicial() {
    std::string clave = es_hash(ajustes_.clave_inicial) ? recorta(ajustes_.clave_inicial)
                                                        : hash_clave(ajustes_.clave_inicial);
    if (clave.empty() || !t_.abrir("usuario")) return false;
    auto& u = t_.actual();
    bool ok = static_cast<int>(clave.size()) <= u.campos()[u.indice("clave")].largo &&
              u.agrega({{"nombre", usuario_inicial}, {"clave", clave}});
    if (!ok) traza("No se pudo crear el usuario inicial: " + u.error());
    t_.f_cerrar("usuario");
    return ok;
}

bool Acceso::automatico() {
    if (!ajustes_.automatico || !t_.abrir("usuario")) return false;
    auto& u = t_.actual();
    bool hay = u.primero();
    if (hay) entra(u);
    t_.f_cerrar("usuario");
    return hay;
}

void Acceso::entra(dbf::Tabla& u) {
    e_.c_usuario = recorta_der(u.texto("nombre"));
    e_.c_negadas = u.texto("negadas");
    e_.c_limitado = u.logico("limitado");
}

void Acceso::guarda_hash(dbf::Tabla& u, const std::string& clave) {
    std::string h = hash_clave(clave);
    int i = u.indice("clave");
    // A hash cut to a narrow field would lock the user out: keep the plain one.
    if (h.empty() || i < 0 || static_cast<int>(h.size()) > u.campos()[i].largo) {
        traza("La clave de " + recorta(u.texto("nombre")) +
              " sigue sin cifrar: el campo clave es angosto");
        return;
    }
    if (!u.reemplaza("clave", h)) traza("No se pudo cifrar la clave: " + u.error());
}

Confirmacion Acceso::confirma(const std::string& nombre, const std::string& clave) {
    std::string n = mayusculas(recorta(nombre));
    if (clave_normal(clave).empty()) {
        a_.aviso(e_.c_aviso1, "LA CLAVE NO PUEDE ESTAR EN BLANCO", Icono::alto);
        return Confirmacion::en_blanco;
    }
    if (!t_.abrir("usuario")) return Confirmacion::reinstale;
    auto& u = t_.actual();
    if (!u.primero()) {
        t_.f_cerrar("usuario");
        return Confirmacion::reinstale;
    }
    bool hallado = false;
    u.recorre([&](dbf::Tabla& r) {
        hallado = nombre_de(r) == n && clave_coincide(r.texto("clave"), clave);
        return !hallado;
    });
    if (hallado) {
        entra(u);
        // No plain password stays in the table once someone has logged in:
        // each one still plain is replaced by the hash of what it holds.
        u.recorre([&](dbf::Tabla& r) {
            std::string k = recorta(r.texto("clave"));
            if (!k.empty() && !es_hash(k)) guarda_hash(r, k);
            return true;
        });
    }
    t_.f_cerrar("usuario");
    if (hallado) return Confirmacion::valida;
    ++intentos_;
    a_.aviso(e_.c_aviso1,
             "CLAVE INVALIDA, Intento " + std::to_string(intentos_) + " de " +
                 std::to_string(intentos_max),
             Icono::advertencia);
    return intentos_ >= intentos_max ? Confirmacion::agotada : Confirmacion::invalida;
}

bool Acceso::tic() {
    if (tics_ >= tics_max) return true;
    ++tics_;
    lapso_ = tics_ * 0.2;
    return tics_ >= tics_max;
}

void Acceso::termina(bool exito) {
    e_.la_etapa = exito ? 4 : 5;
    e_.swsalida = !exito;
    t_.cierra_todas();
}

bool ensancha_clave(Tablas& t, std::string& error) {
    t.f_cerrar("usuario");
    fs::path ruta = t.ruta_de("usuario");
    std::error_code ec;
    if (!fs::exists(ruta, ec)) return true;  // made from its pristine copy, wide enough
    auto viejo = dbf::Tabla::abre(ruta, dbf::Apertura::exclusiva, error);
    if (!viejo) {
        error = "No se pudo ensanchar el campo clave de usuario: " + error;
        return false;
    }
    int i = viejo->indice("clave");
    if (i < 0 || viejo->campos()[i].tipo != 'C' || viejo->campos()[i].largo >= ancho_hash())
        return true;

    std::vector<dbf::Campo> campos;
    for (auto c : viejo->campos()) {
        if (c.tipo == 'M') {
            error = "No se pudo ensanchar el campo clave de usuario: la tabla tiene memos";
            return false;
        }
        if (c.tipo == '0') continue;  // _NullFlags: the engine adds its own
        if (igual_sin_caso(c.nombre, "clave")) c.largo = ancho_hash();
        campos.push_back(c);
    }
    fs::path nuevo_ruta = ruta.parent_path() / "usuario_ancho.dbf";
    if (!dbf::Tabla::crea(nuevo_ruta, campos, error)) return false;
    auto nuevo = dbf::Tabla::abre(nuevo_ruta, dbf::Apertura::exclusiva, error);
    if (!nuevo) return false;
    std::uint32_t copiados = 0, visibles = 0;
    bool ok = true;
    viejo->recorre([&](dbf::Tabla& r) {
        ++visibles;
        dbf::Valores v;
        for (const auto& c : campos) v.emplace_back(c.nombre, r.valor(c.nombre));
        ok = nuevo->agrega(v);
        copiados += ok;
        return ok;
    });
    if (!ok || copiados != visibles) {
        error = "No se pudo ensanchar el campo clave de usuario: " + nuevo->error();
        nuevo.reset();
        fs::remove(nuevo_ruta, ec);
        return false;
    }
    nuevo.reset();
    viejo.reset();
    // One rename puts the new table in place of the old one, which may hold
    // plain passwords: at no moment is there no usuario table.
    fs::rename(nuevo_ruta, ruta, ec);
    if (ec) {
        error = "No se pudo reemplazar usuario: " + ec.message();
        std::error_code ec2;
        fs::remove(nuevo_ruta, ec2);
        return false;
    }
    return true;
}

}  // namespace tarvesk
