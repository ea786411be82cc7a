#include "data/tablas.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "comun/cp1252.h"
#include "comun/texto.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

std::string minusculas(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

std::string con_barras(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c == '\\') c = '/';
    return r;
}

bool termina_en_dbf(std::string_view s) {
    return s.size() > 4 && igual_sin_caso(s.substr(s.size() - 4), ".dbf");
}

}  // namespace

Tablas::Tablas(Estado& estado, Avisos& avisos, Reloj& reloj)
    : e_(estado), avisos_(avisos), reloj_(reloj) {}

Tablas::~Tablas() = default;

std::string Tablas::clave(std::string_view alias) {
    return minusculas(recorta(alias));
}

fs::path Tablas::carpeta_trabajo() const {
    if (e_.zubica.empty()) return fs::current_path();
    return fs::path(con_barras(e_.zubica));
}

fs::path Tablas::carpeta(const std::string& texto) const {
    if (texto.empty()) return carpeta_trabajo();
    fs::path p(con_barras(texto));
    return p.is_relative() ? carpeta_trabajo() / p : p;
}

void Tablas::traza(const std::string& texto) {
    ultimo_error_ = texto;
    std::fprintf(stderr, "tarvesk: %s\n", utf8_de_1252(texto).c_str());
}

fs::path Tablas::ruta_de(std::string_view nombre) const {
    fs::path ruta;
    bool hallada = false;
    const_cast<Tablas*>(this)->prepara(nombre, ruta, false, hallada);
    return ruta;
}

// Where a table name lives; with `crear`, the copy from origen/ of a missing
// table and the data folder are made on the way. `hallada` tells a plain
// file was found there.
bool Tablas::prepara(std::string_view dado, fs::path& ruta, bool crear, bool& hallada) {
    hallada = false;
    std::string n = con_barras(recorta(dado));
    if (n.empty()) {
        ruta.clear();
        return false;
    }
    // A file named as given (relative to the working folder) wins.
    fs::path tal(n);
    if (tal.is_relative()) tal = carpeta_trabajo() / tal;
    fs::path padre = tal.parent_path();
    std::string hoja = tal.filename().string();
    const std::string con_dbf = hoja + ".dbf";
    if (auto p = termina_en_dbf(hoja) ? archivo_sin_caso(padre, hoja)
                                      : archivo_sin_caso(padre, {hoja, con_dbf})) {
        ruta = *p;
        return hallada = true;
    }
    std::string base = termina_en_dbf(hoja) ? hoja.substr(0, hoja.size() - 4) : hoja;
    std::string bare = minusculas(base);
    fs::path destino;
    bool desde_origen = !e_.c_estacion;
    char primera = bare.empty() ? '\0' : bare[0];
    if (e_.swsistema && primera == 'x') {
        destino = carpeta(e_.c_carpeta) / "sistema";
    } else if (e_.swsistema && primera == 'z') {
        destino = carpeta(e_.c_carpeta);
        desde_origen = true;
    } else {
        destino = e_.zudat.empty() ? carpeta_trabajo() : carpeta(e_.zudat);
    }
    if (auto p = archivo_sin_caso(destino, bare + ".dbf")) {
        ruta = *p;
        return hallada = true;
    }
    ruta = destino / (bare + ".dbf");
    if (!crear) return true;
    std::error_code ec;
    if (!e_.zudat.empty() && primera != 'x' && primera != 'z' && !fs::is_directory(destino, ec)) {
        if (!fs::create_directories(destino, ec) && !fs::is_directory(destino)) {
            traza("No se puede crear la carpeta " + destino.string());
            return false;
        }
    }
    if (!desde_origen) return true;  // a station does not make the main station's tables
    fs::path origen = carpeta(e_.c_carpeta) / "origen";
    bool copiado = false;
    if (fs::is_directory(origen, ec)) {
        for (const auto& entrada : fs::directory_iterator(origen, ec)) {
            if (!entrada.is_regular_file(ec)) continue;
            std::string f = entrada.path().filename().string();
            std::string tallo = entrada.path().stem().string();
            if (!igual_sin_caso(tallo, base) || f.size() == tallo.size()) continue;
            fs::create_directories(destino, ec);
            // Copied under another name and renamed in: a copy cut short (a
            // full disk) never stands for the table as a damaged one.
            fs::path final = destino / minusculas(f);
            fs::path parcial = destino / ("." + minusculas(f) + ".copia");
            fs::copy_file(entrada.path(), parcial, fs::copy_options::overwrite_existing, ec);
            if (!ec) {
                int fd = ::open(parcial.c_str(), O_RDONLY | O_CLOEXEC);
                bool firme = fd >= 0 && ::fsync(fd) == 0;
                if (fd >= 0) ::close(fd);
                if (!firme) ec = std::error_code(errno, std::generic_category());
            }
            if (!ec) fs::rename(parcial, final, ec);
            if (ec) {
                std::error_code otro;
                fs::remove(parcial, otro);
                traza("No se puede copiar " + entrada.path().string() + " a " + destino.string() +
                      ": " + mensaje_errno(ec.value()));
                return false;
            }
            copiado = true;
        }
    }
    if (!copiado) traza("Falta la copia original de " + bare + " en " + origen.string());
    return true;
}

void Tablas::no_abre(const std::string& ruta, const std::string& motivo) {
    // The engine's reason (a damaged header, another holder) on its own line.
    avisos_.aviso(e_.c_aviso1,
                  "Error abriendo el archivo: \r" + ruta + (motivo.empty() ? "" : "\r" + motivo),
                  Icono::informacion);
    avisos_.aviso(e_.c_aviso1, "Verifique sus Datos. Error abriendo el archivo: \r" + ruta,
                  Icono::informacion);
}

bool Tablas::abre_en(const fs::path& ruta, std::string_view alias) {
    std::string error;
    auto modo = e_.swexclusivo ? dbf::Apertura::exclusiva : dbf::Apertura::compartida;
    auto t = dbf::Tabla::abre(ruta, modo, error, &reloj_);
    if (!t) {
        traza(error);
        return false;
    }
    std::string k = clave(alias);
    abiertas_[k] = std::move(t);
    actual_ = k;
    return true;
}

bool Tablas::abrir(std::string_view nombre, std::string_view, std::string_view,
                   std::string_view alias) {
    std::string a = recorta(alias);
    if (a.empty()) {
        std::string n = con_barras(recorta(nombre));
        a = fs::path(n).filename().string();
        if (termina_en_dbf(a)) a.resize(a.size() - 4);
    }
    if (abierta(a)) {
        actual_ = clave(a);
        return true;
    }
    fs::path ruta;
    bool hallada = false;
    bool ok = prepara(nombre, ruta, true, hallada);
    if (ok && !hallada && !fs::exists(ruta)) {
        traza("No existe la tabla " + ruta.string());
        ok = false;
    }
    bool motor = ok;
    if (ok) ok = abre_en(ruta, a);
    if (!ok)
        no_abre(ruta.empty() ? std::string(nombre) : ruta.string(), motor ? ultimo_error_ : "");
    return ok;
}

bool Tablas::f_cerrar(std::string_view aliases) {
    std::size_t desde = 0;
    while (desde <= aliases.size()) {
        std::size_t coma = aliases.find(',', desde);
        if (coma == std::string_view::npos) coma = aliases.size();
        std::string k = clave(aliases.substr(desde, coma - desde));
        if (abiertas_.erase(k) && actual_ == k) actual_.clear();
        desde = coma + 1;
    }
    return true;
}

void Tablas::cierra_todas() {
    abiertas_.clear();
    actual_.clear();
}

dbf::Tabla* Tablas::tabla(std::string_view alias) {
    auto it = abiertas_.find(clave(alias));
    return it == abiertas_.end() ? nullptr : it->second.get();
}

dbf::Tabla& Tablas::actual() {
    auto* t = tabla(actual_);
    if (!t) throw std::logic_error("No hay una tabla en uso");
    return *t;
}

bool Tablas::selecciona(std::string_view alias) {
    if (!abierta(alias)) return false;
    actual_ = clave(alias);
    return true;
}

bool Tablas::abierta(std::string_view alias) const {
    return abiertas_.count(clave(alias)) > 0;
}

bool Tablas::j_bloqueo(std::string_view alias) {
    std::string antes = actual_;
    if (!recorta(alias).empty() && !selecciona(alias)) return false;
    auto* t = tabla(actual_);
    bool ok = false;
    if (t) {
        int fallos = 1;  // the first try counts
        ok = t->bloquea();
        while (!ok) {
            reloj_.espera(std::chrono::milliseconds(10));
            ok = t->bloquea();
            if (ok || ++fallos <= 100) continue;
            if (!avisos_.pregunta(
                    e_.c_aviso1,
                    "Tengo problemas para bloquear el registro, continuo los intentos?")) {
                ok = t->bloquea();
                break;
            }
            fallos = 1;
        }
    }
    actual_ = antes;
    return ok;
}

fs::path Tablas::en_trabajo(std::string_view nombre) const {
    std::string n = minusculas(recorta(nombre));
    if (termina_en_dbf(n)) n.resize(n.size() - 4);
    if (auto p = archivo_sin_caso(carpeta_trabajo(), n + ".dbf")) return *p;
    return carpeta_trabajo() / (n + ".dbf");
}

bool Tablas::crea_en_trabajo(std::string_view nombre, const std::vector<dbf::Campo>& campos,
                             bool forzar_exclusiva, const dbf::Lote* registros, std::string* motivo,
                             dbf::Tabla::Archivo* hecho) {
    f_cerrar(nombre);
    fs::path ruta = en_trabajo(nombre);
    std::string error;
    bool antes = e_.swexclusivo;
    if (forzar_exclusiva) e_.swexclusivo = true;
    bool creada = false;
    bool ok = registros ? dbf::Tabla::crea_con(ruta, campos, *registros, error, creada, hecho)
                        : dbf::Tabla::crea(ruta, campos, error);
    // Made without the records: open and empty, the reason for the caller.
    const bool sin_registros = !ok && creada;
    if (sin_registros && motivo) *motivo = error;
    ok = ok || sin_registros;
    if (!ok) traza(error);
    bool motor = ok;
    if (ok) ok = abre_en(ruta, nombre);
    e_.swexclusivo = antes;
    if (!ok) no_abre(ruta.string(), motor ? ultimo_error_ : "");
    return ok && !sin_registros;
}

void Tablas::duplica(std::string_view fuente, std::string_view destinos) {
    if (!abrir(fuente)) return;
    std::vector<dbf::Campo> campos = actual().campos();
    f_cerrar(destinos);
    std::size_t desde = 0;
    while (desde <= destinos.size()) {
        std::size_t coma = destinos.find(',', desde);
        if (coma == std::string_view::npos) coma = destinos.size();
        std::string d = recorta(destinos.substr(desde, coma - desde));
        if (!d.empty()) crea_en_trabajo(d, campos, true);
        desde = coma + 1;
    }
}

bool Tablas::duplica(std::string_view fuente, std::string_view destino, const dbf::Lote& registros,
                     std::string& motivo, dbf::Tabla::Archivo* hecho) {
    const std::string antes = actual_;
    if (!abrir(fuente)) return false;
    std::vector<dbf::Campo> campos = actual().campos();
    bool ok = crea_en_trabajo(recorta(destino), campos, true, &registros, &motivo, hecho);
    if (abierta(recorta(destino))) actual_ = antes;
    return ok;
}

bool Tablas::crea(std::string_view nombre, const std::vector<dbf::Campo>& campos) {
    return crea_en_trabajo(nombre, campos, false);
}

bool Tablas::crea(std::string_view nombre, const std::vector<dbf::Campo>& campos,
                  const dbf::Lote& registros, std::string& motivo) {
    return crea_en_trabajo(nombre, campos, false, &registros, &motivo);
}

bool Tablas::copia(std::string_view alias, std::string_view destino) {
    auto* fuente = tabla(alias);
    if (!fuente) {
        traza("La tabla " + std::string(alias) + " no está abierta"_1252);
        return false;
    }
    std::string antes = actual_;
    std::uint32_t donde = fuente->recno();
    bool ok = crea_en_trabajo(destino, fuente->campos(), true);
    if (ok) {
        auto& copia = actual();
        fuente->recorre([&](dbf::Tabla& t) {
            dbf::Valores v;
            for (const auto& c : t.campos())
                if (c.tipo != '0') v.emplace_back(c.nombre, t.valor(c.nombre));
            ok = copia.agrega(v);
            if (!ok) traza(copia.error());
            return ok;
        });
        f_cerrar(destino);
    }
    fuente->ve(donde);
    actual_ = antes;
    return ok;
}

}  // namespace tarvesk
