#include "monitor/espera_factura.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "comun/texto.h"
#include "data/dbf.h"
#include "monitor/sesion_vigilada.h"
#include "printing/documento.h"
#include "printing/importa.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* carpeta_apartados = "apartados";

std::string nombre_estacion(const Estado& e) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::error_code ec;
    fs::path trabajo = fs::absolute(e.zubica.empty() ? fs::path(".") : fs::path(e.zubica), ec);
    return std::string(host) + ":" + trabajo.lexically_normal().string();
}

std::vector<std::string> lineas_visibles(dbf::Tabla& t) {
    std::vector<std::string> r;
    t.recorre([&](dbf::Tabla& x) {
        r.push_back(recorta_der(x.texto("linea")));
        return true;
    });
    return r;
}

}  // namespace

std::chrono::milliseconds intervalo_espera(const Estado& e) {
    if (!e.swactivar || e.c_tiempo <= 0) return 0ms;
    return std::chrono::milliseconds(static_cast<long long>(e.c_tiempo * 1000));
}

std::string mensaje_interrumpido(const std::string& archivo, const std::string& desde,
                                 const std::string& causa) {
    return "La impresi\xF3n del documento " + archivo + " se interrumpi\xF3" +
           (desde.empty() ? "" : " (" + desde + ")") + ": " + causa +
           ". La impresora pudo haber emitido una parte del documento, o todo. "
           "No se enviar\xE1 de nuevo sin su decisi\xF3n y el archivo sigue en su carpeta. "
           "Revise el papel de la impresora: si el documento no sali\xF3 completo, anule en la "
           "impresora el documento que qued\xF3 abierto y ordene reimprimirlo; si sali\xF3 "
           "completo, ap\xE1rtelo para que no se imprima dos veces.";
}

Monitor::Monitor(Estado& e, Tablas& t, Sesion& s, Reloj& r, Avisos& a, Pantalla& p)
    : e_(e), t_(t), s_(s), r_(r), a_(a), p_(p), estacion_(nombre_estacion(e)) {}

void Monitor::muestra(const std::string& texto) {
    ultimo_estado_ = texto;
    a_.estado(texto);
}

std::string Monitor::cuando() {
    auto f = dbf::fecha_hora_local(r_.ahora());
    return ceros(f.fecha.anio, 4) + "-" + ceros(f.fecha.mes, 2) + "-" + ceros(f.fecha.dia, 2) +
           " " + ceros(f.hora, 2) + ":" + ceros(f.minuto, 2) + ":" + ceros(f.segundo, 2);
}

Tic Monitor::tick(Ventana* ventana) {
    if (e_.c_minimiza && ventana && !ventana->minimizada()) {
        ventana->minimiza();
        e_.c_minimiza = false;
    }
    auto identidad = lee_estatus(e_, archivo_identidad);
    if (!identidad) {
        muestra(m_f07);
        return Tic::sin_identidad;
    }
    if (!contiene_rif(*identidad, e_.c_num_rif)) {
        muestra(m_f06);
        return Tic::error_rif;
    }
    std::string ruta = archivo_imprimir();
    if (ruta.empty()) {
        muestra(m_f05);
        return Tic::esperando;
    }
    e_.c_arimprimir = ruta;
    return imprime_tomado();
}

std::string Monitor::archivo_imprimir() {
    tomado_.reset();
    Patron p = patron_de(e_);
    auto nombres = lista(p);
    std::map<std::string, Huella> vistas;
    std::map<std::string, Incompleto> incompletos;
    for (const auto& nombre : nombres) {
        fs::path ruta = p.carpeta / nombre;
        Huella h;
        if (!huella_de(ruta, h)) continue;  // gone since the listing
        vistas[nombre] = h;
        if (fs::exists(reclamo_de(ruta))) {
            // Another station is printing it, or a run of ours left it for
            // the operator: either way it is not ours to take now.
            auto d = lee_reclamo(reclamo_de(ruta));
            if (!d) descarta_incompleto(reclamo_de(ruta));
            if (d && d->estacion == estacion_ &&
                (d->etapa == Etapa::enviando || d->etapa == Etapa::interrumpido))
                muestra("Documento interrumpido en espera de su decisi\xF3n: " + nombre);
            continue;
        }
        switch (escritura_de(ruta)) {
            case Escritura::ocupado:
                muestra(m_f04);
                continue;
            case Escritura::desconocido: {
                auto antes = huellas_.find(nombre);
                if (antes == huellas_.end() || !(antes->second == h)) {
                    muestra(m_f04);
                    continue;
                }
                break;
            }
            case Escritura::libre:
                break;
        }
        if (auto antes = incompletos_.find(nombre);
            antes != incompletos_.end() && antes->second.huella == h) {
            muestra(antes->second.motivo);  // the same file: the same reason, unread
            incompletos.insert(*antes);
            continue;
        }
        auto leido = r_.ahora();
        std::string mostrado = std::exchange(ultimo_estado_, {});
        if (!candidato(ruta)) {
            if (!ultimo_estado_.empty() && asentada(h, leido))
                incompletos[nombre] = {h, ultimo_estado_};
            if (ultimo_estado_.empty()) ultimo_estado_ = mostrado;
            continue;
        }
        if (tomar(ruta)) {
            huellas_.clear();
            incompletos_ = std::move(incompletos);
            return ruta.string();
        }
    }
    huellas_ = std::move(vistas);
    incompletos_ = std::move(incompletos);
    return "";
}

Tic Monitor::imprime_archivo(const fs::path& ruta, bool recoger, std::string& error) {
    tomado_.reset();
    ultimo_estado_.clear();
    if (!candidato(ruta)) {
        error = ultimo_estado_.empty() ? std::string(m_f03) : ultimo_estado_;
        return Tic::sin_enviar;
    }
    if (!tomar(ruta)) {
        error = fs::exists(reclamo_de(ruta)) ? "El documento " + ruta.string() +
                                                   " ya se est\xE1 imprimiendo o espera la "
                                                   "decisi\xF3n del operador"
                                             : "No se pudo reclamar " + ruta.string();
        return Tic::sin_enviar;
    }
    if (recoger) e_.c_arimprimir = ruta.string();
    return imprime_tomado();
}

// The file's text when it is a complete document; the reason shown otherwise.
std::optional<std::string> Monitor::candidato(const fs::path& ruta) {
    auto texto = lee_archivo(ruta);
    if (!texto) return std::nullopt;  // gone meanwhile
    if (texto->empty()) {
        muestra(m_f03);
        return std::nullopt;
    }
    if (!completo(*texto, e_.c_contribuye)) {
        muestra(m_f02);
        return std::nullopt;
    }
    return texto;
}

bool Monitor::tomar(const fs::path& ruta) {
    std::string error;
    auto r = Reclamo::toma(ruta, estacion_, error);
    if (!r) {
        if (!error.empty()) p_.anota(error);
        return false;
    }
    // What prints is what the file holds now that it is ours: another
    // station may have printed and removed it since it was read.
    auto texto = candidato(ruta);
    if (!texto || !r->escribe_texto(*texto, cuando())) {
        if (texto) p_.anota("No se pudo escribir el reclamo de " + ruta.string());
        r->suelta();
        return false;
    }
    tomado_ = Tomado{*r, *texto};
    return true;
}

Tic Monitor::imprime_tomado() {
    Tomado tomado = std::move(*tomado_);
    tomado_.reset();
    Reclamo& reclamo = tomado.reclamo;
    muestra(m_f01);
    if (puede_importar_ && !puede_importar_()) {
        reclamo.suelta();
        e_.c_arimprimir.clear();
        return Tic::espera_z;
    }
    if (!llena_fiscal(t_, lineas_de(tomado.texto))) {
        reclamo.suelta();
        e_.c_arimprimir.clear();
        return Tic::sin_enviar;
    }
    SesionVigilada sesion(s_, [&] { return reclamo.marca(Etapa::enviando, cuando()); });
    MotorImpresion run(e_, t_, sesion, r_, p_);
    run.sin_pausas(sin_pausas_);
    run.abre();
    if (!sin_pausas_) r_.espera(500ms);
    run.corre();
    if (sesion.sin_diario()) {
        // Nothing reached the printer, and without its journal it may not.
        e_.c_arimprimir.clear();
        reclamo.suelta();
        a_.aviso(e_.c_aviso,
                 "No se pudo anotar el env\xEDo de " + reclamo.documento().filename().string() +
                     "; no se envi\xF3 nada a la impresora y el archivo sigue en su "
                     "carpeta. Revise el espacio y los permisos de la carpeta.",
                 Icono::alto);
        return Tic::sin_enviar;
    }
    if (sesion.callada()) {
        e_.c_arimprimir.clear();
        reclamo.marca(Etapa::interrumpido, cuando());
        a_.aviso(e_.c_aviso,
                 mensaje_interrumpido(
                     reclamo.documento().filename().string(), cuando(),
                     "la impresora dej\xF3 de responder en " + sesion.operacion_callada()),
                 Icono::alto);
        return Tic::interrumpido;
    }
    bool puerto = run.error_puerto();
    if (!puerto && sesion.enviado()) reclamo.marca(Etapa::impreso, cuando());
    run.cierra();
    reclamo.suelta();
    if (puerto) return Tic::error_puerto;
    e_.swimpreso = true;
    return Tic::impreso;
}

Pendiente Monitor::pendiente(const fs::path& documento, const Diario& d) {
    return {documento, d.desde,
            mensaje_interrumpido(documento.filename().string(), d.desde,
                                 d.etapa == Etapa::interrumpido
                                     ? "la impresora dej\xF3 de responder"
                                     : "el programa se detuvo mientras enviaba el documento")};
}

// Every row went out before the run stopped: finish what the run's close
// does, logging only the lines the log does not hold yet.
void Monitor::termina(const fs::path& documento, const Diario& d) {
    std::error_code ec;
    // Only the document that was printed: a billing program that saw it go may
    // already have written its next one under the same name.
    if (lee_archivo(documento) == d.texto) fs::remove(documento, ec);
    auto lineas = lineas_de(d.texto);
    for (auto& l : lineas) l = recorta_der(l);  // as the log holds them
    if (lineas.empty() || !t_.abrir("rreporte")) return;
    auto& log = t_.actual();
    auto hay = lineas_visibles(log);
    std::size_t ya = 0;
    for (std::size_t k = std::min(hay.size(), lineas.size()); k > 0; --k)
        if (std::equal(lineas.begin(), lineas.begin() + static_cast<long>(k),
                       hay.end() - static_cast<long>(k))) {
            ya = k;
            break;
        }
    auto ahora = dbf::fecha_hora_local(r_.ahora());
    for (std::size_t i = ya; i < lineas.size(); ++i)
        if (!log.agrega({{"fecha", ahora}, {"linea", lineas[i]}}))
            p_.anota("rreporte: " + log.error());
}

// A journal cut short at its creation, before its text: nothing was sent
// under it. Once old enough that no station is still writing it, it goes.
void Monitor::descarta_incompleto(const fs::path& reclamo) {
    struct stat st;
    if (::stat(reclamo.c_str(), &st) != 0) return;
    auto cambio = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (r_.ahora() - cambio < vencimiento_incompleto) return;
    if (::unlink(reclamo.c_str()) == 0)
        p_.anota("Reclamo incompleto descartado: " + reclamo.string());
}

std::vector<Pendiente> Monitor::recupera() {
    fs::path carpeta = patron_de(e_).carpeta;
    for (const auto& r : reclamos_en(carpeta)) {
        auto d = lee_reclamo(r);
        fs::path doc = documento_de(r);
        if (!d) {
            descarta_incompleto(r);
            continue;
        }
        if (d->estacion != estacion_) continue;
        Reclamo reclamo = Reclamo::de(doc);
        switch (d->etapa) {
            case Etapa::reclamado:
                reclamo.suelta();
                p_.anota("Reclamo sin env\xEDo liberado: " + doc.string());
                break;
            case Etapa::impreso:
                termina(doc, *d);
                reclamo.suelta();
                p_.anota("Documento impreso antes de la parada, cerrado ahora: " + doc.string());
                break;
            case Etapa::enviando:
            case Etapa::interrumpido:
                if (!fs::exists(doc)) {
                    // Removed by hand: its text goes where set-aside documents go.
                    fs::create_directories(carpeta / carpeta_apartados);
                    std::ofstream(carpeta / carpeta_apartados / doc.filename(), std::ios::binary)
                        << d->texto;
                    reclamo.suelta();
                }
                break;
        }
    }
    auto r = pendientes();
    for (const auto& p : r) a_.aviso(e_.c_aviso, p.mensaje, Icono::alto);
    return r;
}

std::vector<Pendiente> Monitor::pendientes() {
    std::vector<Pendiente> r;
    for (const auto& ruta : reclamos_en(patron_de(e_).carpeta)) {
        auto d = lee_reclamo(ruta);
        if (d && d->estacion == estacion_ &&
            (d->etapa == Etapa::enviando || d->etapa == Etapa::interrumpido))
            r.push_back(pendiente(documento_de(ruta), *d));
    }
    std::sort(r.begin(), r.end(),
              [](const Pendiente& a, const Pendiente& b) { return a.documento < b.documento; });
    return r;
}

std::optional<fs::path> Monitor::reclamo_propio(const std::string& nombre, std::string& error) {
    for (const auto& p : pendientes())
        if (igual_sin_caso(p.documento.filename().string(), nombre)) return p.documento;
    error = "No hay un documento interrumpido llamado " + nombre;
    return std::nullopt;
}

bool Monitor::reimprime(const std::string& nombre, std::string& error) {
    auto doc = reclamo_propio(nombre, error);
    if (!doc) return false;
    if (!Reclamo::de(*doc).suelta()) {
        error = "No se pudo liberar " + doc->string();
        return false;
    }
    return true;
}

bool Monitor::aparta(const std::string& nombre, std::string& error) {
    auto doc = reclamo_propio(nombre, error);
    if (!doc) return false;
    fs::path destino = doc->parent_path() / carpeta_apartados;
    std::error_code ec;
    fs::create_directories(destino, ec);
    fs::path final = destino / doc->filename();
    for (int n = 2; fs::exists(final); ++n)
        final =
            destino / (doc->stem().string() + "-" + std::to_string(n) + doc->extension().string());
    fs::rename(*doc, final, ec);
    if (ec) {
        error = "No se pudo apartar " + doc->string() + ": " + ec.message();
        return false;
    }
    sincroniza_carpeta(doc->parent_path());
    Reclamo::de(*doc).suelta();
    return true;
}

}  // namespace tarvesk
