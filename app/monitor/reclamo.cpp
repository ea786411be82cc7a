#include "monitor/reclamo.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstring>

#include <map>
#include <mutex>

#include "comun/texto.h"
#include "monitor/permisos.h"
#include "printing/documento.h"

namespace tarvesk {

namespace fs = std::filesystem;

namespace {

constexpr const char* sufijo = ".tarvesk";
constexpr const char* cabecera = "TARVESK reclamo 1\n";

constexpr struct {
    Etapa etapa;
    const char* nombre;
} etapas[] = {{Etapa::reclamado, "reclamado"},
              {Etapa::enviando, "enviando"},
              {Etapa::interrumpido, "interrumpido"},
              {Etapa::incompleto, "incompleto"},
              {Etapa::impreso, "impreso"}};

bool escribe_todo(int fd, const std::string& s) {
    std::size_t hecho = 0;
    while (hecho < s.size()) {
        ssize_t n = ::write(fd, s.data() + hecho, s.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        hecho += static_cast<std::size_t>(n);
    }
    return true;
}

// The journals this process holds, each open with a lock that lasts as long
// as the process: another station sees the lock and knows the claimer lives.
std::mutex cerrojo;
std::map<std::string, int>& propios() {
    static std::map<std::string, int> m;
    return m;
}

struct flock cerrojo_de(short tipo) {
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}

bool agrega(const fs::path& ruta, const std::string& texto) {
    int fd = ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = escribe_todo(fd, texto) && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

std::string linea_etapa(Etapa e, const std::string& cuando) {
    return std::string(nombre_etapa(e)) + " " + cuando + "\n";
}

}  // namespace

const char* nombre_etapa(Etapa e) {
    for (const auto& x : etapas)
        if (x.etapa == e) return x.nombre;
    return "?";
}

fs::path reclamo_de(const fs::path& documento) {
    std::string nombre(1, '.');
    nombre += documento.filename().string();
    nombre += sufijo;
    return documento.parent_path() / nombre;
}

bool es_reclamo(const std::string& nombre) {
    const std::size_t n = std::strlen(sufijo);
    return nombre.size() > n + 1 && nombre[0] == '.' &&
           nombre.compare(nombre.size() - n, n, sufijo) == 0;
}

fs::path documento_de(const fs::path& reclamo) {
    std::string n = reclamo.filename().string();
    return reclamo.parent_path() / n.substr(1, n.size() - 1 - std::strlen(sufijo));
}

std::optional<Diario> lee_reclamo(const fs::path& reclamo) {
    auto todo = lee_archivo(reclamo);
    if (!todo || todo->rfind(cabecera, 0) != 0) return std::nullopt;
    const std::string& s = *todo;
    Diario d;
    std::size_t i = std::strlen(cabecera);
    bool con_texto = false;
    while (i < s.size()) {
        std::size_t fin = s.find('\n', i);
        if (fin == std::string::npos) break;  // a stage cut short by a crash
        std::string linea = s.substr(i, fin - i);
        i = fin + 1;
        auto sp = linea.find(' ');
        std::string clave = linea.substr(0, sp);
        std::string valor = sp == std::string::npos ? "" : linea.substr(sp + 1);
        if (clave == "antes") {
            auto sp2 = valor.find(' ');
            d.con_antes = true;
            d.antes_factura = valor.substr(0, sp2);
            d.antes_nota = sp2 == std::string::npos ? "" : valor.substr(sp2 + 1);
            if (d.antes_factura == "-") d.antes_factura.clear();
            if (d.antes_nota == "-") d.antes_nota.clear();
        } else if (clave == "registro") {
            std::uint32_t n = 0;
            auto r = std::from_chars(valor.data(), valor.data() + valor.size(), n);
            if (r.ec == std::errc()) d.registro_desde = n;
        } else if (clave == "anulado") {
            d.anulado = true;
        } else if (clave == "motivo") {
            d.motivo = valor;
        } else if (clave == "respuesta") {
            d.respuesta = valor;
        } else if (clave == "estacion") {
            d.estacion = valor;
        } else if (clave == "pid") {
            std::from_chars(valor.data(), valor.data() + valor.size(), d.pid);
        } else if (clave == "archivo") {
            d.archivo = valor;
        } else if (clave == "texto") {
            std::size_t largo = 0;
            std::from_chars(valor.data(), valor.data() + valor.size(), largo);
            if (i > s.size() || largo > s.size() - i) return std::nullopt;  // no wrap-around
            d.texto = s.substr(i, largo);
            i += largo + 1;  // the text is followed by a line feed
            con_texto = true;
        } else {
            for (const auto& x : etapas)
                if (clave == x.nombre) {
                    d.etapa = x.etapa;
                    d.desde = valor;
                }
        }
    }
    if (!con_texto) return std::nullopt;
    return d;
}

std::vector<fs::path> reclamos_en(const fs::path& carpeta) {
    std::vector<fs::path> r;
    DIR* d = ::opendir(carpeta.c_str());
    if (!d) return r;
    while (dirent* e = ::readdir(d))
        if (es_reclamo(e->d_name)) r.push_back(carpeta / e->d_name);
    ::closedir(d);
    return r;
}

void sincroniza_carpeta(const fs::path& carpeta) {
    int fd = ::open(carpeta.empty() ? "." : carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::optional<Reclamo> Reclamo::toma(const fs::path& documento, const std::string& estacion,
                                     std::string& error) {
    fs::path ruta = reclamo_de(documento);
    int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno != EEXIST)
            error = "No se pudo reclamar " + documento.string() + ": " + mensaje_errno(errno);
        return std::nullopt;
    }
    iguala_permisos(fd, permisos_de(documento));
    struct flock l = cerrojo_de(F_WRLCK);
    ::fcntl(fd, F_OFD_SETLK, &l);
    std::string s = cabecera;
    s += "estacion " + estacion + "\n";
    s += "pid " + std::to_string(::getpid()) + "\n";
    s += "archivo " + documento.filename().string() + "\n";
    bool ok = escribe_todo(fd, s);
    if (!ok) {
        error = "No se pudo escribir el reclamo " + ruta.string() + ": " + mensaje_errno(errno);
        ::unlink(ruta.c_str());
        ::close(fd);
        return std::nullopt;
    }
    std::lock_guard<std::mutex> g(cerrojo);
    auto [i, nuevo] = propios().emplace(ruta.string(), fd);
    if (!nuevo) {
        ::close(i->second);
        i->second = fd;
    }
    return Reclamo(documento);
}

bool Reclamo::escribe_texto(const std::string& texto, const std::string& cuando) {
    int fd = ::open(ruta().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = escribe_todo(fd, "texto " + std::to_string(texto.size()) + "\n" + texto + "\n" +
                                   linea_etapa(Etapa::reclamado, cuando)) &&
              ::fsync(fd) == 0;
    ::close(fd);
    if (ok) sincroniza_carpeta(ruta().parent_path());
    return ok;
}

bool Reclamo::marca(Etapa etapa, const std::string& cuando) {
    return agrega(ruta(), linea_etapa(etapa, cuando));
}

bool Reclamo::anota(const std::string& clave, const std::string& valor) {
    std::string v = valor;
    for (char& c : v)
        if (c == '\n' || c == '\r') c = ' ';
    return agrega(ruta(), clave + " " + v + "\n");
}

bool Reclamo::suelta() {
    fs::path r = ruta();
    bool ok = ::unlink(r.c_str()) == 0 || errno == ENOENT;
    sincroniza_carpeta(r.parent_path());
    std::lock_guard<std::mutex> g(cerrojo);
    auto i = propios().find(r.string());
    if (i != propios().end()) {
        ::close(i->second);
        propios().erase(i);
    }
    return ok;
}

bool reclamo_vivo(const fs::path& reclamo) {
    {
        std::lock_guard<std::mutex> g(cerrojo);
        if (propios().count(reclamo.string())) return false;  // ours: no other holds it
    }
    int fd = ::open(reclamo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock l = cerrojo_de(F_WRLCK);
    bool vivo = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    ::close(fd);
    return vivo;
}

}  // namespace tarvesk
