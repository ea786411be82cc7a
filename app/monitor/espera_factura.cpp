#include "monitor/espera_factura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>

#include "comun/cp1252.h"
#include "comun/punto_prueba.h"
#include "comun/texto.h"
#include "data/dbf.h"
#include "monitor/permisos.h"
#include "monitor/sesion_vigilada.h"
#include "printing/documento.h"
#include "printing/importa.h"
#include "printing/sesion_impresora.h"

namespace tarvesk {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string nombre_estacion(const Estado& e) {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    std::error_code ec;
    fs::path trabajo = fs::absolute(e.zubica.empty() ? fs::path(".") : fs::path(e.zubica), ec);
    return std::string(host) + ":" + trabajo.lexically_normal().string();
}

// The document's lines as the log holds them: in the printer's encoding, as
// they were imported.
std::vector<std::string> lineas_registro(const std::string& texto) {
    std::size_t linea = 0;
    std::string caracter;
    auto lineas = lineas_de(texto_1252(texto, linea, caracter).value_or(texto));
    for (auto& l : lineas) l = recorta_der(l);
    return lineas;
}

bool es_pendiente(Etapa e) {
    return e == Etapa::enviando || e == Etapa::interrumpido || e == Etapa::incompleto;
}

std::optional<long long> numero_de(const std::string& s) {
    if (s.empty()) return std::nullopt;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A free name in `carpeta` for `doc`: its own, else NAME-2.EXT, NAME-3.EXT ...
fs::path libre_en(const fs::path& carpeta, const fs::path& doc) {
    fs::path final = carpeta / doc.filename();
    for (int n = 2; fs::exists(final) || fs::is_symlink(final); ++n)
        final =
            carpeta / (doc.stem().string() + "-" + std::to_string(n) + doc.extension().string());
    return final;
}

}  // namespace

std::chrono::milliseconds intervalo_espera(const Estado& e) {
    if (!e.swactivar || e.c_tiempo <= 0) return 0ms;
    return std::chrono::milliseconds(static_cast<long long>(e.c_tiempo * 1000));
}

std::string mensaje_interrumpido(const std::string& archivo, const std::string& desde,
                                 const std::string& causa, bool anulado) {
    std::string r = "La impresión del documento "_1252 + archivo + " se interrumpió"_1252 +
                    (desde.empty() ? "" : " (" + desde + ")") + ": " + causa + ". ";
    // Once the operator cancelled what was left open, the paper holds no
    // half of it to look for.
    if (anulado)
        return r +
               "El documento que quedó abierto se anuló en la impresora. No se enviará de "_1252
               "nuevo sin su decisión y el archivo sigue en su carpeta: ordene reimprimirlo, "_1252
               "o apártelo.";
    return r +
           "La impresora pudo haber emitido una parte del documento, o todo. "
           "No se enviará de nuevo sin su decisión y el archivo sigue en su carpeta. "_1252
           "Revise el papel de la impresora: si el documento no salió completo, anule en la "_1252
           "impresora el documento que quedó abierto y ordene reimprimirlo; si salió "_1252
           "completo, apártelo para que no se imprima dos veces."_1252;
}

std::string mensaje_incompleto(const std::string& archivo, const std::string& motivo,
                               bool anulado) {
    return "La impresora rechazó una línea fiscal del documento "_1252 + archivo +
           (motivo.empty() ? "" : " (" + motivo + ")") + " y no se envió nada más. "_1252 +
           (anulado ? "El documento abierto se anuló en la impresora. "_1252
                    : "Revise si quedó un documento abierto en la impresora. "_1252) +
           "El archivo sigue en su carpeta y no se imprimirá ningún otro documento "_1252
           "hasta su decisión: corríjalo y ordénelo reimprimir, o apártelo."_1252;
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
    // A document of ours that may still be open on the printer holds the
    // queue: the next one's items would go into it.
    auto espera = revisa_reclamos();
    if (!espera.empty()) {
        const Pendiente& p = espera.front();
        muestra(std::string("Documento ") + nombre_estado(p.estado) +
                " en espera de su decisión: "_1252 + p.documento.filename().string());
        return Tic::en_espera;
    }
    std::string ruta = archivo_imprimir();
    if (ruta.empty()) {
        if (auto t = externo_liberado()) return *t;
        muestra(m_f05);
        return Tic::esperando;
    }
    return imprime_tomado(true);
}

fs::path carpeta_externos(const Estado& e) {
    return fs::path(e.zubica.empty() ? "." : e.zubica) / "externos";
}

std::vector<fs::path> Monitor::reclamos_estacion() const {
    auto r = reclamos_en(patron_de(e_).carpeta);
    for (auto& x : reclamos_en(carpeta_externos(e_))) r.push_back(std::move(x));
    return r;
}

// An outside copy without a journal is one the operator ordered printed again
// (or one `imprimir` is about to claim: whoever claims it first prints it).
std::optional<Tic> Monitor::externo_liberado() {
    std::error_code ec;
    for (const auto& x : fs::directory_iterator(carpeta_externos(e_), ec)) {
        std::string n = x.path().filename().string();
        if (n.empty() || n[0] == '.' || !x.is_regular_file(ec) || fs::exists(reclamo_de(x.path())))
            continue;
        std::string error;
        Tic t = imprime_archivo(x.path(), true, error);
        if (t != Tic::sin_enviar) return t;
        if (!error.empty()) muestra(error);
    }
    return std::nullopt;
}

std::string Monitor::archivo_imprimir() {
    tomado_.reset();
    Patron p = patron_de(e_);
    std::set<std::string> reclamados;
    auto nombres = lista(p, &reclamados);
    std::map<std::string, Huella> vistas;
    std::map<std::string, Incompleto> incompletos;
    for (const auto& nombre : nombres) {
        fs::path ruta = p.carpeta / nombre;
        Huella h;
        if (!huella_de(ruta, h)) continue;  // gone since the listing
        if (reclamados.count(nombre)) {
            // Another station is printing it, or a run of ours left it for
            // the operator: either way it is not ours to take now.
            if (!lee_reclamo(reclamo_de(ruta))) descarta_incompleto(reclamo_de(ruta));
            continue;
        }
        // Read before and found wanting, and not changed since: the same
        // reason, without opening it. Held by its writer or not, it can only
        // be taken once it changes.
        if (auto antes = incompletos_.find(nombre);
            antes != incompletos_.end() && antes->second.huella == h) {
            if (antes->second.motivo != ultimo_estado_) muestra(antes->second.motivo);
            incompletos.insert(incompletos_.extract(antes));
            continue;
        }
        switch (escritura_de(ruta)) {
            case Escritura::ocupado:
                muestra(m_f04);
                continue;
            case Escritura::desconocido: {
                vistas[nombre] = h;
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
    // A file from elsewhere would go into a document left open just the same.
    if (!revisa_reclamos().empty()) {
        error =
            "Hay un documento de esta estación en espera de su decisión: "_1252
            "no se imprime otro hasta entonces";
        return Tic::en_espera;
    }
    if (!candidato(ruta)) {
        error = ultimo_estado_.empty() ? std::string(m_f03) : ultimo_estado_;
        return Tic::sin_enviar;
    }
    if (!tomar(ruta)) {
        error = fs::exists(reclamo_de(ruta)) ? "El documento " + ruta.string() +
                                                   " ya se está imprimiendo o espera la "_1252
                                                   "decisión del operador"_1252
                                             : "No se pudo reclamar " + ruta.string();
        return Tic::sin_enviar;
    }
    return imprime_tomado(recoger);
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

// The printer's counters before the first row, then the stage, both on disk
// before anything is sent.
bool Monitor::antes_de_enviar(Reclamo& reclamo) {
    if (auto st = s_.consulta()) {
        auto o_guion = [](const std::string& v) { return v.empty() ? std::string("-") : v; };
        if (!reclamo.anota("antes", o_guion(st->ultima_factura) + " " + o_guion(st->ultima_nota)))
            return false;
    }
    return reclamo.marca(Etapa::enviando, cuando());
}

Tic Monitor::imprime_tomado(bool recoger) {
    Tomado tomado = std::move(*tomado_);
    tomado_.reset();
    Reclamo& reclamo = tomado.reclamo;
    punto_de_prueba("reclamo");
    // The answer an earlier document of this name left speaks of that one:
    // it goes, on disk, before anything of this one is sent.
    if (std::string error; recoger && !quita_respuesta(reclamo.documento(), error)) {
        reclamo.suelta();
        muestra(error);
        a_.aviso(e_.c_aviso, error + "; el documento sigue en su carpeta.", Icono::alto);
        return Tic::sin_enviar;
    }
    muestra(m_f01);
    // The monitor keeps the document's file to itself: a job run meanwhile
    // (the Z the prompt asks for) finds no document file to remove.
    e_.c_arimprimir.clear();
    if (puede_importar_ && !puede_importar_()) {
        reclamo.suelta();
        return Tic::espera_z;
    }
    std::optional<Reparo> rechazo;
    if (!llena_fiscal(t_, lineas_documento(e_, tomado.texto, rechazo))) {
        reclamo.suelta();
        dbf::Tabla* fiscal = t_.tabla("fiscal");
        std::string por_que =
            fiscal && !fiscal->error().empty() ? fiscal->error() : t_.ultimo_error();
        muestra("No se pudo preparar el documento " + reclamo.documento().filename().string() +
                " (" + por_que +
                "): no se envió nada a la impresora y el archivo sigue en su carpeta. "_1252
                "Revise el espacio y los permisos de la carpeta de datos.");
        return Tic::sin_enviar;
    }
    SesionVigilada sesion(s_, [&] { return antes_de_enviar(reclamo); });
    MotorImpresion run(e_, t_, sesion, r_, p_);
    run.sin_pausas(sin_pausas_);
    if (rechazo) run.rechazo_al_importar(*rechazo);
    run.abre();
    if (!sin_pausas_) r_.espera(500ms);
    run.corre();
    const Resultado& res = run.resultado();
    const fs::path& doc = reclamo.documento();
    if (sesion.sin_diario()) {
        // Nothing reached the printer, and without its journal it may not.
        reclamo.suelta();
        a_.aviso(e_.c_aviso,
                 "No se pudo anotar el envío de "_1252 + doc.filename().string() +
                     "; no se envió nada a la impresora y el archivo sigue en su "_1252
                     "carpeta. Revise el espacio y los permisos de la carpeta.",
                 Icono::alto);
        return Tic::sin_enviar;
    }
    if (!res.estado) {
        // Not reached before the opening: it waits, untouched, for the next tick.
        reclamo.suelta();
        muestra(res.mensaje);
        return Tic::error_puerto;
    }
    switch (*res.estado) {
        case EstadoDoc::rechazado:
            return rechaza(reclamo, tomado.texto, res, recoger);
        case EstadoDoc::incompleto:
        case EstadoDoc::interrumpido:
            return detenido(reclamo, tomado.texto, res, recoger);
        default:
            break;
    }
    std::string fecha = cuando();
    if (!reclamo.marca(Etapa::impreso, fecha))
        p_.anota("No se pudo anotar en el reclamo que " + doc.string() + " se imprimió"_1252);
    Diario d;
    if (auto leido = lee_reclamo(reclamo.ruta())) d = *leido;
    d.texto = tomado.texto;
    termina(doc, d, respuesta_de(doc, tomado.texto, res, fecha), recoger);
    e_.swimpreso = true;
    return Tic::impreso;
}

Tic Monitor::rechaza(Reclamo& reclamo, const std::string& texto, const Resultado& r, bool recoger) {
    const fs::path& doc = reclamo.documento();
    std::string razones;
    for (const auto& x : r.rechazos)
        razones += "\n" + (x.linea ? "Línea "_1252 + std::to_string(x.linea) + ": " : "") +
                   (x.texto.empty() ? "" : x.texto + ": ") + x.motivo;
    std::string mensaje = "El documento " + doc.filename().string() +
                          " fue rechazado y no se envió a la impresora:"_1252 + razones;
    if (recoger) {
        std::string error;
        auto permisos = permisos_de(doc);
        fs::path carpeta = doc.parent_path() / carpeta_rechazados;
        auto resp = respuesta_de(doc, texto, r, cuando());
        resp.mensaje = mensaje;
        bool ok = escribe_respuesta(doc, resp, error) && crea_carpeta(carpeta, permisos, error);
        fs::path destino = libre_en(carpeta, doc);
        std::error_code ec;
        // A hard link never replaces an earlier refused file of that name.
        if (ok) fs::create_hard_link(doc, destino, ec);
        if (ok && !ec) {
            fs::remove(doc, ec);
            sincroniza_carpeta(carpeta);
            sincroniza_carpeta(doc.parent_path());
            mensaje += "\nSe movió a "_1252 + destino.string();
        } else {
            mensaje += "\nNo se pudo mover a " + carpeta.string() + ": " +
                       (error.empty() ? ec.message() : error);
        }
    }
    p_.anota(mensaje);
    a_.aviso(e_.c_aviso, mensaje, Icono::advertencia);
    reclamo.suelta();
    return Tic::rechazado;
}

Tic Monitor::detenido(Reclamo& reclamo, const std::string& texto, const Resultado& r,
                      bool recoger) {
    const fs::path& doc = reclamo.documento();
    std::string fecha = cuando();
    auto resp = respuesta_de(doc, texto, r, fecha);
    bool incompleto = r.estado == EstadoDoc::incompleto;
    if (!resp.impresora.empty()) reclamo.anota("motivo", resp.impresora);
    if (r.cancelado) reclamo.anota("anulado", fecha);
    reclamo.marca(incompleto ? Etapa::incompleto : Etapa::interrumpido, fecha);
    resp.mensaje = incompleto
                       ? mensaje_incompleto(doc.filename().string(), resp.impresora, r.cancelado)
                       : mensaje_interrumpido(doc.filename().string(), fecha,
                                              "la impresora dejó de responder"_1252);
    std::string error;
    if (recoger && !escribe_respuesta(doc, resp, error)) p_.anota(error);
    a_.aviso(e_.c_aviso, resp.mensaje, Icono::alto);
    return incompleto ? Tic::incompleto : Tic::interrumpido;
}

Pendiente Monitor::pendiente(const fs::path& documento, const Diario& d) {
    Pendiente p{documento, d.desde, "",
                d.etapa == Etapa::incompleto ? EstadoDoc::incompleto : EstadoDoc::interrumpido,
                d.motivo};
    if (d.etapa == Etapa::incompleto)
        p.mensaje = mensaje_incompleto(documento.filename().string(), d.motivo, d.anulado);
    else
        p.mensaje = mensaje_interrumpido(documento.filename().string(), d.desde,
                                         d.etapa == Etapa::interrumpido
                                             ? "la impresora dejó de responder"_1252
                                             : "el programa se detuvo mientras enviaba el "
                                               "documento",
                                         d.anulado);
    return p;
}

// The document's lines go into the log after the records it held before
// them, as the journal says; so a second try, after a crash or a full disk,
// adds only what is missing, and never takes an identical document's lines
// for this one's. Only the log's count and this document's records are read.
bool Monitor::registra(Reclamo& reclamo, const Diario& d, const std::vector<std::string>& lineas) {
    if (lineas.empty()) return true;
    if (!t_.abrir("rreporte")) return false;
    auto& log = t_.actual();
    std::uint32_t total = log.cuenta();
    std::uint32_t desde = total;
    if (d.registro_desde && *d.registro_desde <= total) {
        desde = *d.registro_desde;
    } else if (!reclamo.anota("registro", std::to_string(total))) {
        p_.anota("No se pudo anotar en el reclamo la posición del registro"_1252);
        return false;
    }
    // Its lines already there are the ones right after that position; another
    // document finished meanwhile may have followed them.
    std::size_t ya = 0;
    while (ya < lineas.size() && desde + ya < total &&
           log.ve(desde + 1 + static_cast<std::uint32_t>(ya)) && !log.borrado() &&
           recorta_der(log.texto("linea")) == lineas[ya])
        ++ya;
    auto ahora = dbf::fecha_hora_local(r_.ahora());
    for (std::size_t i = ya; i < lineas.size(); ++i) {
        if (!log.agrega({{"fecha", ahora}, {"linea", lineas[i]}})) {
            p_.anota("rreporte: " + log.error());
            return false;
        }
        punto_de_prueba("registro");
    }
    return true;
}

bool Monitor::termina(const fs::path& documento, const Diario& d, RespuestaDoc respuesta,
                      bool recoger, bool con_respuesta) {
    Reclamo reclamo = Reclamo::de(documento);
    std::string error;
    bool respondido = !recoger || !con_respuesta || escribe_respuesta(documento, respuesta, error);
    if (!respondido) p_.anota(error);
    punto_de_prueba("respuesta");
    bool ya_dicho = sin_registro_.count(documento.string()) > 0;
    bool registrado =
        (!ya_dicho || registro_posible()) && registra(reclamo, d, lineas_registro(d.texto));
    if (!respondido || !registrado) {
        // Printed but not answered or not logged: the file and its journal
        // stay, so nothing is printed again and the billing program never
        // sees its file go without an answer; both are completed, with this
        // run's answer, as soon as they can be written. The operator hears of
        // it once, not at every tick.
        sin_terminar_[documento.string()] = respuesta;
        if (!sin_registro_.insert(documento.string()).second) return false;
        std::string causas;
        if (!respondido)
            causas = "no se pudo escribir su respuesta (" + error + ")" +
                     (registrado ? "" : " ni anotarlo en el registro (" + t_.ultimo_error() + ")");
        else
            causas = "no se pudo anotar en el registro (" + t_.ultimo_error() + ")";
        std::string texto = "El documento " + documento.filename().string() +
                            " se imprimió pero "_1252 + causas +
                            ". No se imprimirá de nuevo: el archivo sigue en su carpeta y se "_1252
                            "terminará cuando se pueda escribir en "_1252 +
                            (respondido ? "la carpeta de datos." : "la carpeta de documentos.");
        // The billing program hears what the operator hears; the plain answer
        // goes back once the log has the lines.
        if (recoger && con_respuesta && respondido) {
            RespuestaDoc con_nota = respuesta;
            con_nota.mensaje += (con_nota.mensaje.empty() ? "" : ". ") + texto;
            std::string propia = json_respuesta(respuesta);
            if (!propia.empty() && propia.back() == '\n') propia.pop_back();
            if (reclamo.anota("respuesta", propia) &&
                !escribe_respuesta(documento, con_nota, error))
                p_.anota(error);
        }
        a_.aviso(e_.c_aviso, texto, Icono::alto);
        return false;
    }
    punto_de_prueba("registrado");
    if (!d.respuesta.empty() && !escribe_respuesta(documento, d.respuesta + "\n", error))
        p_.anota(error);
    sin_registro_.erase(documento.string());
    sin_terminar_.erase(documento.string());
    std::error_code ec;
    // Only the document that was printed: a billing program that saw it go may
    // already have written its next one under the same name.
    if (recoger && lee_archivo(documento) == d.texto) fs::remove(documento, ec);
    reclamo.suelta();
    return true;
}

// Whether the log could take lines now, found out without a word: a retry
// for a document the operator already heard of must not bring back the table
// notices (message boxes on the desktop) at every poll while the disk stays
// full or read-only.
bool Monitor::registro_posible() {
    if (t_.abierta("rreporte")) return true;
    fs::path ruta = t_.ruta_de("rreporte");
    std::error_code ec;
    if (fs::exists(ruta, ec)) {
        int fd = ::open(ruta.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    }
    // Not there yet: it is made from its pristine copy, which needs room.
    fs::path prueba = ruta.parent_path() / ".tarvesk-espacio";
    int fd = ::open(prueba.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool cabe = ::posix_fallocate(fd, 0, 64 * 1024) == 0;
    ::close(fd);
    ::unlink(prueba.c_str());
    return cabe;
}

// A journal cut short at its creation, before its text: nothing was sent
// under it. Once no live process holds it and we have seen it unchanged
// long enough, it goes; the two stations' clocks are never compared.
void Monitor::descarta_incompleto(const fs::path& reclamo) {
    Huella h;
    if (!huella_de(reclamo, h)) {
        cortos_.erase(reclamo.string());
        return;
    }
    auto ahora = r_.ahora();
    auto [i, nuevo] = cortos_.try_emplace(reclamo.string(), Visto{h, ahora});
    if (!nuevo && !(i->second.huella == h)) i->second = Visto{h, ahora};
    if (ahora - i->second.desde < vencimiento_incompleto || reclamo_vivo(reclamo)) return;
    if (::unlink(reclamo.c_str()) == 0)
        p_.anota("Reclamo incompleto descartado: " + reclamo.string());
    cortos_.erase(i);
}

std::vector<Pendiente> Monitor::revisa_reclamos() {
    std::vector<Pendiente> r;
    for (const auto& ruta : reclamos_estacion()) {
        auto d = lee_reclamo(ruta);
        if (!d || d->estacion != estacion_) continue;
        fs::path doc = documento_de(ruta);
        // Printed by this process, though its journal may not have taken the
        // stage: finished with the run's own answer, never sent again.
        auto hecho = sin_terminar_.find(doc.string());
        if (hecho != sin_terminar_.end()) {
            if (d->etapa != Etapa::impreso) Reclamo::de(doc).marca(Etapa::impreso, cuando());
            termina(doc, *d, hecho->second, true, !fs::exists(ruta_respuesta(doc)));
        } else if (es_pendiente(d->etapa)) {
            r.push_back(pendiente(doc, *d));
        } else if (d->etapa == Etapa::impreso && !reclamo_vivo(ruta)) {
            RespuestaDoc resp;
            resp.documento = doc.filename().string();
            resp.tipo = tipo_documento(d->texto);
            resp.fecha = d->desde;
            resp.mensaje = "Finalizado";
            // An answer the run wrote already says more (the number): kept.
            termina(doc, *d, resp, true, !fs::exists(ruta_respuesta(doc)));
        }
    }
    std::sort(r.begin(), r.end(),
              [](const Pendiente& a, const Pendiente& b) { return a.documento < b.documento; });
    return r;
}

std::vector<Pendiente> Monitor::recupera() {
    for (const auto& r : reclamos_estacion()) {
        auto d = lee_reclamo(r);
        fs::path doc = documento_de(r);
        if (!d) {
            descarta_incompleto(r);
            continue;
        }
        if (d->estacion != estacion_ || reclamo_vivo(r)) continue;
        Reclamo reclamo = Reclamo::de(doc);
        if (d->etapa == Etapa::reclamado) {
            reclamo.suelta();
            p_.anota("Reclamo sin envío liberado: "_1252 + doc.string());
        } else if (es_pendiente(d->etapa) && !fs::exists(doc)) {
            // Removed by hand: set aside as the operator's decision would,
            // after asking the printer, so a copy that printed is logged and
            // the billing program learns where it ended.
            std::string informe;
            bool hecho = decide(doc.filename().string(), Decision::apartar, informe);
            std::string texto = "El documento " + doc.filename().string() +
                                " interrumpido ya no estaba en su carpeta. " + informe;
            p_.anota(texto);
            if (hecho) a_.aviso(e_.c_aviso, texto, Icono::advertencia);
        }
    }
    auto r = revisa_reclamos();
    for (const auto& p : r) a_.aviso(e_.c_aviso, p.mensaje, Icono::alto);
    return r;
}

std::vector<Pendiente> Monitor::pendientes() {
    std::vector<Pendiente> r;
    for (const auto& ruta : reclamos_estacion()) {
        auto d = lee_reclamo(ruta);
        if (d && d->estacion == estacion_ && es_pendiente(d->etapa))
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

Conciliacion Monitor::concilia(const Diario& d) {
    Conciliacion c;
    std::string tipo = tipo_documento(d.texto);
    if (!s_.f_abrirpuerto() || !(c.impresora = s_.consulta())) {
        c.explicacion =
            "La impresora no respondió a la consulta de su estado: no se puede "_1252
            "saber si el documento se imprimió."_1252;
        return c;
    }
    const EstadoImpresora& st = *c.impresora;
    if (st.documento_abierto == true) {
        c.hallazgo = Hallazgo::abierto;
        c.explicacion =
            "La impresora tiene un documento fiscal abierto: el documento quedó "_1252
            "a medias.";
        return c;
    }
    if (tipo != "factura" && tipo != "devolucion") {
        c.explicacion = "Los contadores de la impresora no dicen si un reporte se imprimió."_1252;
        return c;
    }
    bool nota = tipo == "devolucion";
    auto antes = numero_de(nota ? d.antes_nota : d.antes_factura);
    auto ahora = numero_de(nota ? st.ultima_nota : st.ultima_factura);
    const char* cual = nota ? "notas de crédito"_1252 : "facturas";
    if (!antes || !ahora) {
        c.explicacion = std::string("No se conoce el contador de ") + cual +
                        " de la impresora antes del documento: no se puede saber si se "
                        "imprimió."_1252;
        return c;
    }
    std::string de_a = std::string("El contador de ") + cual + " de la impresora pasó de "_1252 +
                       std::to_string(*antes) + " a " + std::to_string(*ahora);
    if (*ahora == *antes + 1) {
        c.hallazgo = Hallazgo::impreso;
        c.explicacion = de_a + ": el documento se imprimió completo."_1252;
    } else if (*ahora == *antes && st.documento_abierto == false) {
        c.hallazgo = Hallazgo::sin_empezar;
        c.explicacion = std::string("El contador de ") + cual + " sigue en " +
                        std::to_string(*antes) +
                        " y no hay documento abierto: el documento no se emitió."_1252;
    } else if (*ahora == *antes) {
        c.explicacion = std::string("El contador de ") + cual + " sigue en " +
                        std::to_string(*antes) +
                        ", pero la impresora no dice si dejó un documento abierto."_1252;
    } else {
        c.explicacion = de_a + ": se emitieron otros documentos y no se puede saber cuál."_1252;
    }
    return c;
}

std::optional<Conciliacion> Monitor::concilia(const std::string& nombre, std::string& error) {
    auto doc = reclamo_propio(nombre, error);
    if (!doc) return std::nullopt;
    auto d = lee_reclamo(reclamo_de(*doc));
    if (!d) {
        error = "No se pudo leer el reclamo de " + doc->string();
        return std::nullopt;
    }
    return concilia(*d);
}

bool Monitor::aparta_archivo(const fs::path& doc, const Diario& d, std::string& informe) {
    std::string error;
    auto permisos = permisos_de(reclamo_de(doc));
    fs::path carpeta = doc.parent_path() / carpeta_apartados;
    if (!crea_carpeta(carpeta, permisos, error)) {
        informe = error;
        return false;
    }
    fs::path destino = libre_en(carpeta, doc);
    std::error_code ec;
    if (fs::exists(doc)) {
        fs::create_hard_link(doc, destino, ec);
        if (!ec) fs::remove(doc, ec);
    } else if (!escribe_atomico(destino, d.texto, permisos, error)) {
        informe = error;
        return false;
    }
    if (ec) {
        informe = "No se pudo apartar " + doc.string() + ": " + ec.message();
        return false;
    }
    sincroniza_carpeta(carpeta);
    sincroniza_carpeta(doc.parent_path());
    return true;
}

bool Monitor::decide(const std::string& nombre, Decision decision, std::string& informe) {
    auto doc = reclamo_propio(nombre, informe);
    if (!doc) return false;
    auto leido = lee_reclamo(reclamo_de(*doc));
    if (!leido) {
        informe = "No se pudo leer el reclamo de " + doc->string();
        return false;
    }
    const Diario& d = *leido;
    Reclamo reclamo = Reclamo::de(*doc);
    Conciliacion c = concilia(d);
    informe = c.explicacion;
    std::string fecha = cuando();
    RespuestaDoc resp;
    resp.documento = doc->filename().string();
    resp.tipo = tipo_documento(d.texto);
    resp.fecha = fecha;
    if (c.impresora) {
        resp.registro = c.impresora->registro;
        // The counter names this document only when it printed; otherwise it
        // is another document's number.
        if (c.hallazgo == Hallazgo::impreso)
            resp.numero =
                resp.tipo == "devolucion" ? c.impresora->ultima_nota : c.impresora->ultima_factura;
    }
    auto anula = [&]() -> bool {
        auto r = s_.cancela();
        if (!r) {
            informe +=
                " Esta impresora no permite anular el documento desde el programa: "
                "anúlelo en la impresora y vuelva a decidir."_1252;
            return false;
        }
        if (r->veredicto != Veredicto::aceptada) {
            informe += " No se pudo anular el documento abierto (" + r->texto + ").";
            return false;
        }
        reclamo.anota("anulado", fecha);
        informe += " Se anuló el documento abierto en la impresora."_1252;
        return true;
    };
    switch (decision) {
        case Decision::anular:
            if (c.hallazgo == Hallazgo::impreso || c.hallazgo == Hallazgo::sin_empezar) {
                informe += " No hay documento abierto que anular.";
                return false;
            }
            return anula();
        case Decision::reimprimir:
            if (c.hallazgo == Hallazgo::impreso) {
                resp.estado = EstadoDoc::impreso;
                resp.mensaje = c.explicacion;
                if (!termina(*doc, d, resp, true)) return false;
                informe += " No se imprime de nuevo: queda registrado como impreso.";
                return true;
            }
            // Without its file the journal holds the only copy of the text:
            // releasing it would lose the document.
            if (!fs::exists(*doc)) {
                informe +=
                    " El archivo ya no está en su carpeta y no se puede imprimir de nuevo: "_1252
                    "apártelo (su texto queda en apartados/).";
                return false;
            }
            if (c.hallazgo == Hallazgo::abierto && !anula()) return false;
            if (!reclamo.suelta()) {
                informe += " No se pudo liberar " + doc->string();
                return false;
            }
            informe += c.hallazgo == Hallazgo::incierto
                           ? " Por su decisión se imprimirá de nuevo: revise el papel."_1252
                           : " Se imprimirá de nuevo."_1252;
            return true;
        case Decision::apartar:
            break;
    }
    if (c.hallazgo == Hallazgo::abierto) anula();
    bool impreso = c.hallazgo == Hallazgo::impreso;
    if (impreso && !registra(reclamo, d, lineas_registro(d.texto))) {
        informe += " No se pudo anotar en el registro: " + t_.ultimo_error();
        return false;
    }
    resp.estado = EstadoDoc::apartado;
    resp.mensaje = std::string("Apartado por el operador. ") +
                   (fs::exists(*doc) ? ""
                                     : "El archivo ya no estaba en su carpeta: se apartó el "_1252
                                       "texto que se había tomado para imprimir. "_1252) +
                   c.explicacion;
    std::string error;
    if (!escribe_respuesta(*doc, resp, error)) p_.anota(error);
    if (!aparta_archivo(*doc, d, informe)) return false;
    reclamo.suelta();
    informe += impreso ? " Apartado en apartados/ y anotado en el registro como impreso."
                       : " Apartado en apartados/.";
    return true;
}

}  // namespace tarvesk
