#include "printing/motor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/documento.h"
#include "printing/familias.h"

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

}  // namespace

MotorImpresion::MotorImpresion(Estado& e, Tablas& t, Sesion& s, Reloj& r, Pantalla& p)
    : e_(e), t_(t), s_(s), r_(r), p_(p) {}

void MotorImpresion::abre() {
    corrida_ = Corrida{};
    lote_ = Lote{};
    tira_ = Tira{};
    error_puerto_ = false;
    rechazado_ = false;
    if (!t_.crea("salida", campos_de("salida"))) p_.anota("No se pudo crear la tabla salida");

    std::string todo;
    for (const auto& l : lineas_fiscal()) todo += l + "\n";
    std::string titulo = "Documento...";
    for (const auto& m : marcas)
        if (todo.find(m.texto) != std::string::npos &&
            (!m.ademas || todo.find(m.ademas) != std::string::npos))
            titulo = m.titulo;
    p_.titulo(titulo);
    p_.estado("Obteniendo Zetas");
    p_.contador("00/00");
    p_.ayuda("  (ESC) = Cancela el proceso");
}

std::vector<std::string> MotorImpresion::lineas_fiscal() {
    std::vector<std::string> lineas;
    if (!t_.abrir("fiscal")) return lineas;
    t_.actual().recorre([&](dbf::Tabla& f) {
        lineas.push_back(recorta_der(f.texto("linea")));
        return true;
    });
    return lineas;
}

void MotorImpresion::corre() {
    p_.estado("Generando...");
    lote_ = traduce(lineas_fiscal(), corrida_, e_);
    for (const auto& nota : lote_.notas) p_.anota(nota);
    escribe_salida();
    if (!familia_de(e_)) {
        rechaza(aviso_familia_desconocida(e_.c_modelo));
        return;
    }

    p_.estado("Conectando...");
    pausa(pausa_linea);
    p_.estado("Trabajando...");
    if (!lote_.filas.empty()) {
        p_.contador(contador_de(0));
        pausa(pausa_linea);
    }
    if (!s_.f_abrirpuerto()) {
        error_puerto_ = true;
        p_.estado("Error de Puerto");
    } else {
        buffer_.clear();
        for (std::size_t i = 0; i < lote_.filas.size(); ++i) {
            p_.contador(contador_de(i));
            simulando(lote_.filas[i].imprime);
            ejecuta(i, lote_.filas[i]);
        }
        if (s_.interrumpida()) {
            p_.estado("Impresi\xf3n interrumpida");
            p_.anota(
                "La impresora dej\xf3 de responder: sin copia del documento ni avance de la Z");
        } else {
            despues();
            p_.estado("Finalizado");
        }
    }
    for (std::size_t i = 0; i < lineas_tira; ++i) simulando("");
}

void MotorImpresion::rechaza(const std::string& motivo) {
    // Nothing was sent: the document stays as it was, neither removed nor logged.
    rechazado_ = true;
    p_.anota(motivo);
    p_.estado("Documento rechazado");
    for (std::size_t i = 0; i < lineas_tira; ++i) simulando("");
}

void MotorImpresion::escribe_salida() {
    dbf::Tabla* salida = t_.tabla("salida");
    if (!salida) return;  // its creation already left a trace
    for (const auto& f : lote_.filas)
        if (!salida->agrega({{"linea", f.linea}, {"imprime", f.imprime}, {"recibe", f.recibe}}))
            p_.anota("salida: " + salida->error());
}

std::string MotorImpresion::contador_de(std::size_t i) const {
    return ceros(static_cast<long long>(i + 1), 2) + "/" +
           ceros(static_cast<long long>(lote_.filas.size()), 2);
}

void MotorImpresion::ejecuta(std::size_t i, const Fila& f) {
    // A failing row is skipped: the printer judges the document, not us.
    std::string fallo;
    switch (f.paso) {
        case Paso::llamada:
            try {
                if (!s_.llama(f.operacion, f.argumentos, buffer_)) fallo = "no disponible";
            } catch (const std::exception& ex) {
                fallo = ex.what();
            }
            break;
        case Paso::preparar:
            buffer_.assign(largo_buffer, ' ');
            break;
        case Paso::guardar_respuesta:
            if (!guarda(f.archivo, s_.ultimo())) fallo = "no se pudo grabar " + f.archivo;
            break;
        case Paso::guardar_buffer:
            if (!guarda(f.archivo, recorta(buffer_))) fallo = "no se pudo grabar " + f.archivo;
            break;
    }
    if (!fallo.empty())
        p_.anota("Fila " + std::to_string(i + 1) + " omitida (" + f.linea + "): " + fallo);
}

bool MotorImpresion::guarda(const std::string& archivo, const std::string& texto) {
    if (!nombre_simple(archivo)) return false;
    auto carpeta = t_.carpeta_trabajo();
    // An earlier answer under another letter case is replaced, not left beside.
    auto ruta = busca_sin_caso(carpeta, archivo).value_or(carpeta / archivo);
    // Only a regular file is written: a link (the program's own) is refused.
    int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (size_t hecho = 0; ok && hecho < texto.size();) {
        ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) hecho += static_cast<size_t>(n);
    }
    return ::close(fd) == 0 && ok;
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
    // A document that never reached the printer stays for the next poll, which
    // prints it and logs it then; logging it now would log it twice.
    bool espera_otra = rechazado_ || (error_puerto_ && !e_.c_arimprimir.empty() &&
                                      std::filesystem::exists(e_.c_arimprimir));
    if (!espera_otra) borra_documento();
    e_.c_arimprimir.clear();
    if (!espera_otra) registra();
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
    auto lineas = lineas_fiscal();
    if (lineas.empty() || !t_.abrir("rreporte")) return;
    auto ahora = dbf::fecha_hora_local(r_.ahora());
    auto& log = t_.actual();
    for (const auto& l : lineas)
        if (!log.agrega({{"fecha", ahora}, {"linea", l}})) p_.anota("rreporte: " + log.error());
}

void MotorImpresion::imprime() {
    abre();
    pausa(500ms);
    corre();
    cierra();
}

void MotorImpresion::simulando(const std::string& texto) {
    auto lineas = lineas_de(texto);
    if (lineas.empty()) lineas.emplace_back();
    for (const auto& linea : lineas) {
        for (std::size_t i = lineas_tira - 1; i > 0; --i) tira_[i] = std::move(tira_[i - 1]);
        tira_[0] = linea;
        p_.tira(tira_);
        pausa(texto.empty() ? pausa_vacia : pausa_linea);
    }
}

void MotorImpresion::pausa(std::chrono::milliseconds ms) {
    if (!sin_pausas_) r_.espera(ms);
}

}  // namespace tarvesk
