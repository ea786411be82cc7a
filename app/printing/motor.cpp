#include "printing/motor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "comun/cp1252.h"
#include "comun/punto_prueba.h"
#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/clase_fila.h"
#include "printing/documento.h"
#include "printing/familias.h"
#include "printing/verificacion.h"

namespace tarvesk {

namespace {

using namespace std::chrono_literals;

constexpr auto pausa_linea = 200ms;
constexpr auto pausa_vacia = 50ms;

// Title markers, tested in this order on the raw lines; the last one found wins.
struct Marca {
    const char* texto;
    const char* ademas;  // a second text the lines must hold too, or nullptr
    const char* titulo;
};
constexpr Marca marcas[] = {
    {"<FACTURA>", nullptr, "FACTURA"},      {"<DEVOLUCION>", nullptr, "DEVOLUCION"},
    {"<REPORTE-Z>", nullptr, "REPORTE-Z"},  {"<REPORTE-X>", nullptr, "REPORTE-X"},
    {"<ZETA / ", "FECHA>", "ZETA / FECHA"}, {"<ZETA / ", "NUMERO>", "ZETA / NUMERO"},
};
static_assert(std::all_of(std::begin(marcas), std::end(marcas),
                          [](const Marca& m) { return m.texto[0] == '<'; }));

}  // namespace

MotorImpresion::MotorImpresion(Estado& e, Tablas& t, Sesion& s, Reloj& r, Pantalla& p)
    : e_(e), t_(t), s_(s), r_(r), p_(p) {}

void MotorImpresion::abre() {
    corrida_ = Corrida{};
    lote_ = Lote{};
    anillo_ = Tira{};
    cima_ = 0;
    diferidas_.clear();
    tira_al_dia_ = false;
    error_puerto_ = false;
    rechazado_ = false;
    corrida_hecha_ = alguna_aceptada_ = false;
    resultado_ = Resultado{};

    const auto& lineas = lineas_fiscal();
    auto en_alguna = [&lineas](std::string_view texto) {
        return std::any_of(lineas.begin(), lineas.end(), [texto](const std::string& l) {
            return l.find(texto) != std::string::npos;
        });
    };
    // Every marker begins with '<': one pass over the lines compares them
    // only where a line has one, where a search of every line for each marker
    // went over a long document six times.
    std::array<std::string_view, std::size(marcas)> textos;
    for (std::size_t i = 0; i < textos.size(); ++i) textos[i] = marcas[i].texto;
    std::array<bool, std::size(marcas)> halladas{};
    // Only the markers whose second character is the one after the '<' are
    // compared: most tags of a long document start with none of them.
    for (const auto& l : lineas) {
        const std::string_view v = l;
        for (auto p = v.find('<'); p != std::string_view::npos; p = v.find('<', p + 1)) {
            if (p + 1 >= v.size()) break;
            const std::string_view resto = v.substr(p);
            for (std::size_t i = 0; i < textos.size(); ++i)
                if (!halladas[i] && textos[i][1] == resto[1])
                    halladas[i] = resto.starts_with(textos[i]);
        }
    }
    std::string titulo = "Documento...";
    for (std::size_t i = 0; i < halladas.size(); ++i)
        if (halladas[i] && (!marcas[i].ademas || en_alguna(marcas[i].ademas)))
            titulo = marcas[i].titulo;
    p_.titulo(titulo);
    p_.estado("Obteniendo Zetas");
    p_.contador("00/00");
    p_.ayuda("  (ESC) = Cancela el proceso");
}

const std::vector<std::string>& MotorImpresion::lineas_fiscal() {
    if (!t_.abrir("fiscal")) {
        fiscal_.clear();
        fiscal_leido_ = false;
        return fiscal_;
    }
    if (fiscal_leido_) return fiscal_;
    fiscal_.clear();
    t_.actual().recorre([&](dbf::Tabla& f) {
        std::string linea = f.texto("linea");
        linea.resize(recorta_der_vista(linea).size());
        fiscal_.push_back(std::move(linea));
        return true;
    });
    fiscal_leido_ = fiscal_fijo_;
    return fiscal_;
}

void MotorImpresion::corre() {
    corrida_hecha_ = true;
    carpeta_.cambia({});
    p_.estado("Generando...");
    const std::vector<std::string>& crudas = lineas_fiscal();
    normalizadas_.clear();
    normalizadas_.reserve(crudas.size());
    for (const auto& l : crudas) normalizadas_.push_back(normaliza(l));
    verifica(crudas);
    lote_ = traduce_normalizadas(normalizadas_, corrida_, e_);
    for (const auto& nota : lote_.notas) p_.anota(nota);
    escribe_salida();
    for (const auto& a : verificacion_.avisos) p_.anota("Aviso: " + describe(a));
    if (!verificacion_.aceptado()) {
        rechaza();
        return;
    }

    p_.estado("Conectando...");
    pausa(pausa_linea);
    p_.estado("Trabajando...");
    if (!lote_.filas.empty()) {
        p_.cuenta(1, lote_.filas.size());
        pausa(pausa_linea);
    }
    if (!s_.f_abrirpuerto()) {
        error_puerto_ = true;
        resultado_.mensaje = "Error de Puerto";
        p_.estado("Error de Puerto");
    } else {
        buffer_.clear();
        resultado_.respuestas.reserve(lote_.filas.size());
        bool sigue = true;
        diferidas_.reserve(lote_.filas.size());
        // What each row is, found before the rows go: between two printer
        // calls only the call's own work is left.
        por_fila_.clear();
        por_fila_.reserve(lote_.filas.size());
        for (const auto& f : lote_.filas)
            por_fila_.push_back({clase_de(f), f.paso != Paso::llamada && nombre_simple(f.archivo)});
        // Unseen and unpaced, a move shows nothing and waits for nothing.
        const bool sin_mover = !p_.ve_tira() && (sin_pausas_ || e_.swsinpausas);
        const bool cuenta = p_.ve_cuenta();
        for (std::size_t i = 0; sigue && i < lote_.filas.size(); ++i) {
            if (cuenta) p_.cuenta(i + 1, lote_.filas.size());
            if (sin_mover)
                diferidas_.push_back(&lote_.filas[i].imprime);
            else
                simulando(lote_.filas[i].imprime);
            sigue = ejecuta(i, lote_.filas[i]);
        }
        graba_respuestas();
        if (sigue && s_.interrumpida()) {
            detiene(alguna_aceptada_ ? EstadoDoc::interrumpido : EstadoDoc::incompleto,
                    texto_interrumpido);
            sigue = false;
        }
        if (sigue) {
            bool avisos = !resultado_.avisos.empty();
            resultado_.estado = avisos ? EstadoDoc::impreso_con_avisos : EstadoDoc::impreso;
            resultado_.mensaje = avisos ? texto_con_avisos : texto_finalizado;
            if (corrida_.swfactura || corrida_.swdevolucion) lee_numero();
            despues();
            p_.estado(resultado_.mensaje);
            for (const auto& a : resultado_.avisos) p_.anota("Aviso: " + a.texto + ": " + a.motivo);
        } else {
            p_.estado(resultado_.mensaje);
            for (const auto& r : resultado_.rechazos) p_.anota(r.texto + ": " + r.motivo);
        }
    }
    for (std::size_t i = 0; i < lineas_tira; ++i) simulando("");
}

void MotorImpresion::verifica(const std::vector<std::string>& lineas) {
    verificacion_ = Verificacion{};
    verificacion_.rechazos = al_importar_;
    const DescriptorFamilia* familia = familia_de(e_);
    if (!familia) {
        verificacion_.rechazos.push_back({0, "", aviso_familia_desconocida(e_.c_modelo)});
        return;
    }
    Verificacion v = verifica_documento(e_, *familia, lineas, normalizadas_);
    for (auto& r : v.rechazos) verificacion_.rechazos.push_back(std::move(r));
    verificacion_.avisos = std::move(v.avisos);
}

void MotorImpresion::rechaza() {
    // Nothing was sent: the document stays as it was, neither removed nor logged.
    rechazado_ = true;
    resultado_.estado = EstadoDoc::rechazado;
    resultado_.mensaje = "Documento rechazado";
    resultado_.rechazos = verificacion_.rechazos;
    for (const auto& r : verificacion_.rechazos) p_.anota("Rechazado: " + describe(r));
    p_.estado("Documento rechazado");
    for (std::size_t i = 0; i < lineas_tira; ++i) simulando("");
}

bool MotorImpresion::impreso() const {
    return resultado_.estado == EstadoDoc::impreso ||
           resultado_.estado == EstadoDoc::impreso_con_avisos;
}

void MotorImpresion::detiene(EstadoDoc estado, const std::string& mensaje) {
    resultado_.estado = estado;
    resultado_.mensaje = mensaje;
}

Reparo MotorImpresion::reparo(const Fila& f, const std::string& motivo) {
    Reparo r{0, f.recibe, motivo};
    for (std::size_t k = 0; k < normalizadas_.size(); ++k)
        if (normalizadas_[k] == f.recibe) {
            r.linea = k + 1;
            break;
        }
    return r;
}

void MotorImpresion::cancela_abierto() {
    auto c = s_.cancela();
    if (!c) {
        p_.anota(
            "La impresora no ofrece anular el documento abierto: anúlelo en la impresora"_1252);
        return;
    }
    resultado_.respuestas.push_back({0, "anular documento abierto", ClaseFila::otro, *c});
    resultado_.cancelado = c->veredicto == Veredicto::aceptada;
    p_.anota(resultado_.cancelado ? "Documento abierto anulado en la impresora"
                                  : "No se pudo anular el documento abierto (" + c->texto + ")");
}

// The printer's own number for the document just totalled, from its counters.
void MotorImpresion::lee_numero() {
    auto estado = s_.consulta();
    if (!estado) return;
    resultado_.numero = corrida_.swdevolucion ? estado->ultima_nota : estado->ultima_factura;
    resultado_.registro = estado->registro;
}

// salida made anew holding the run's rows, in one write over the old file:
// emptied first, it would be cut short (its blocks freed, which a disk that
// discards at once makes the run wait for) and grown again.
void MotorImpresion::escribe_salida() {
    // Each row's values are made into one buffer as its record is written,
    // not a copy of every row's texts first.
    auto pon = [](const Fila& f, dbf::Valores& v) {
        if (v.empty())
            for (const char* campo : {"linea", "imprime", "recibe"})
                v.emplace_back(campo, std::string());
        std::get<std::string>(v[0].second) = f.linea;
        std::get<std::string>(v[1].second) = f.imprime;
        std::get<std::string>(v[2].second) = f.recibe;
    };
    const dbf::Lote filas(lote_.filas.size(),
                          [&](std::size_t i, dbf::Valores& v) { pon(lote_.filas[i], v); });
    std::string motivo;
    if (t_.crea("salida", campos_de("salida"), filas, motivo)) return;
    dbf::Tabla* salida = t_.tabla("salida");
    if (!salida) {
        p_.anota("No se pudo crear la tabla salida");
        return;
    }
    // Made empty, since a row did not fit: row by row, so that each row that
    // cannot be written is told.
    dbf::Valores v;
    for (const auto& f : lote_.filas) {
        pon(f, v);
        if (!salida->agrega(v)) p_.anota("salida: " + salida->error());
    }
}

void Pantalla::cuenta(std::size_t fila, std::size_t filas) {
    // "07/12": each count of at least two digits.
    char texto[48];
    char* p = texto;
    auto pon = [&p](std::size_t n) {
        char d[24];
        char* fin = std::to_chars(d, d + sizeof d, n).ptr;
        if (fin - d < 2) *p++ = '0';
        p = std::copy(d, fin, p);
    };
    pon(fila);
    *p++ = '/';
    pon(filas);
    contador(std::string(texto, p));
}

bool MotorImpresion::ejecuta(std::size_t i, const Fila& f) {
    std::string fallo;
    switch (f.paso) {
        case Paso::llamada: {
            Contestacion c;
            try {
                c = s_.contesta(f.operacion, f.argumentos, buffer_);
                punto_de_prueba("fila");
            } catch (const std::exception& ex) {
                c = {Veredicto::rechazada, ex.what()};
            }
            const ClaseFila clase = por_fila_[i].clase;
            resultado_.respuestas.push_back({i + 1, f.linea, clase, c});
            return juzga(i, f, clase, c);
        }
        case Paso::preparar:
            buffer_.assign(largo_buffer, ' ');
            break;
        case Paso::guardar_respuesta:
            if (!guarda(i, f.archivo, s_.ultimo())) fallo = "no se pudo grabar " + f.archivo;
            break;
        case Paso::guardar_buffer:
            if (!guarda(i, f.archivo, recorta(buffer_))) fallo = "no se pudo grabar " + f.archivo;
            break;
    }
    if (!fallo.empty()) omitida(i, fallo);
    return true;
}

void MotorImpresion::omitida(std::size_t i, const std::string& fallo) {
    const Fila& f = lote_.filas[i];
    p_.anota("Fila " + std::to_string(i + 1) + " omitida (" + f.linea + "): " + fallo);
    resultado_.avisos.push_back(reparo(f, fallo));
}

// What the row's answer means for the document: a comment the printer
// refuses is only noted; a refused fiscal row stops the document, and a
// printer that stops answering stops it too, which only matters once
// something of it reached the printer.
bool MotorImpresion::juzga(std::size_t i, const Fila& f, ClaseFila clase, const Contestacion& c) {
    switch (c.veredicto) {
        case Veredicto::aceptada:
            alguna_aceptada_ = true;
            if (clase == ClaseFila::apertura || clase == ClaseFila::fiscal)
                resultado_.abierto = true;
            return true;
        case Veredicto::sin_impresora:
            resultado_.rechazos.push_back(
                reparo(f, "la impresora no respondió ("_1252 + c.texto + ")"));
            if (alguna_aceptada_) {
                detiene(EstadoDoc::interrumpido, texto_interrumpido);
            } else {
                resultado_.estado.reset();  // the document was never opened: it waits
                resultado_.mensaje = texto_no_disponible;
            }
            return false;
        case Veredicto::rechazada:
            break;
    }
    if (clase == ClaseFila::comentario || clase == ClaseFila::otro) {
        p_.anota("Fila " + std::to_string(i + 1) + " rechazada (" + f.linea + "): " + c.texto);
        resultado_.avisos.push_back(reparo(f, "la impresora la rechazó ("_1252 + c.texto + ")"));
        return true;
    }
    resultado_.rechazos.push_back(reparo(f, "la impresora la rechazó ("_1252 + c.texto + ")"));
    detiene(EstadoDoc::incompleto, texto_incompleto);
    if (resultado_.abierto) cancela_abierto();
    return false;
}

bool MotorImpresion::guarda(std::size_t i, const std::string& archivo, std::string texto) {
    if (!por_fila_[i].nombre_simple) return false;
    if (!carpeta_.elegida()) carpeta_.cambia(t_.carpeta_trabajo());
    if (!grabadora_) return carpeta_.graba(archivo, texto);
    grabadora_->encarga(carpeta_.carpeta(), archivo, std::move(texto), i);
    return true;
}

// Nothing counts as saved before it is on disk: an answer that could not be
// written is told as the row left out, as when written in place.
void MotorImpresion::graba_respuestas() {
    if (!grabadora_) return;
    for (const auto& f : grabadora_->graba()) omitida(f.fila, "no se pudo grabar " + f.archivo);
}

void MotorImpresion::despues() {
    if (corrida_.swfactura && !t_.copia("fiscal", "u_factura"))
        p_.anota("No se pudo copiar la factura en u_factura");
    if (corrida_.swdevolucion && !t_.copia("fiscal", "u_devolucion"))
        p_.anota("No se pudo copiar la devolucion en u_devolucion");
    if (corrida_.swrepoz) sella_zeta();
}

void MotorImpresion::sella_zeta() {
    auto ahora = dbf::fecha_hora_local(r_.ahora());
    if (t_.abrir("ximpresora"))
        t_.actual().recorre([&](dbf::Tabla& x) {
            if (!x.reemplaza("fecha", ahora)) p_.anota("ximpresora: " + x.error());
            return true;
        });
    if (t_.abrir("contador"))
        t_.actual().recorre([&](dbf::Tabla& c) {
            if (!c.reemplaza("zeta", proximo(recorta_der(c.texto("zeta")))))
                p_.anota("contador: " + c.error());
            return true;
        });
}

void MotorImpresion::cierra() {
    // Only a document the printer printed leaves the folder and the log
    // gets its lines; every other one waits, for the next poll or for the
    // operator, and is logged once when it prints. A run closed before it
    // started (ESC) goes as it always did.
    bool fuera = !corrida_hecha_ || impreso();
    // A run closed before it started leaves salida empty, as one that
    // translated nothing.
    if (!corrida_hecha_ && !t_.crea("salida", campos_de("salida")))
        p_.anota("No se pudo crear la tabla salida");
    if (fuera) borra_documento();
    e_.c_arimprimir.clear();
    if (fuera) registra();
    e_.swimpreso = true;
}

void MotorImpresion::borra_documento() {
    if (e_.c_arimprimir.empty()) return;
    std::error_code ec;
    std::filesystem::path ruta = e_.c_arimprimir;
    if (!std::filesystem::exists(ruta, ec) || std::filesystem::remove(ruta, ec)) return;
    // A file left behind would be printed again at the next poll: empty it,
    // and the monitor passes it over as an empty file.
    std::ofstream vacio(ruta, std::ios::binary | std::ios::trunc);
    p_.anota("No se pudo borrar " + ruta.string() + " (" + ec.message() + ")" +
             (vacio ? "; se dejó vacío" : "; tampoco se pudo vaciar"));
}

void MotorImpresion::registra() {
    const auto& lineas = lineas_fiscal();
    if (lineas.empty() || !t_.abrir("rreporte")) return;
    const auto ahora = dbf::fecha_hora_local(r_.ahora());
    auto& log = t_.actual();
    const dbf::Lote registros(lineas.size(), [&](std::size_t i, dbf::Valores& v) {
        if (v.empty()) v = {{"fecha", ahora}, {"linea", std::string()}};
        std::get<std::string>(v[1].second) = lineas[i];
    });
    if (!log.agrega_lote(registros)) p_.anota("rreporte: " + log.error());
}

void MotorImpresion::imprime() {
    struct Suelta {
        MotorImpresion& m;
        ~Suelta() { m.fiscal_fijo_ = m.fiscal_leido_ = false; }
    } suelta{*this};
    fiscal_fijo_ = sin_pausas_ || e_.swsinpausas;
    fiscal_leido_ = false;
    abre();
    pausa(500ms);
    corre();
    cierra();
}

const Tira& MotorImpresion::tira() const {
    pon_diferidas();
    if (!tira_al_dia_) {
        for (std::size_t i = 0; i < lineas_tira; ++i) tira_[i] = anillo_[(cima_ + i) % lineas_tira];
        tira_al_dia_ = true;
    }
    return tira_;
}

void MotorImpresion::baja(std::string_view linea) const {
    // The strip moves down one line: the last one falls off, its room takes the new first.
    cima_ = (cima_ + lineas_tira - 1) % lineas_tira;
    anillo_[cima_] = linea;
    tira_al_dia_ = false;
}

void MotorImpresion::rueda(const std::string& texto) const {
    bool alguna = false;
    por_linea(texto, [&](std::string_view linea) { return alguna = true, baja(linea), true; });
    if (!alguna) baja("");
}

void MotorImpresion::pon_diferidas() const {
    // Each text moves the strip at least once: only the last ones can still show.
    const std::size_t desde = diferidas_.size() > lineas_tira ? diferidas_.size() - lineas_tira : 0;
    for (std::size_t i = desde; i < diferidas_.size(); ++i) rueda(*diferidas_[i]);
    diferidas_.clear();
}

void MotorImpresion::simulando(const std::string& texto) {
    pon_diferidas();
    auto mueve = [&](std::string_view linea) {
        baja(linea);
        if (p_.ve_tira()) p_.tira(tira());
        pausa(texto.empty() ? pausa_vacia : pausa_linea);
        return true;
    };
    bool alguna = false;
    por_linea(texto, [&](std::string_view linea) { return alguna = true, mueve(linea); });
    if (!alguna) mueve("");
}

void MotorImpresion::pausa(std::chrono::milliseconds ms) {
    if (!sin_pausas_ && !e_.swsinpausas) r_.espera(ms);
}

}  // namespace tarvesk
