#include "obtencion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "comun/ajustes.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "printing/documento.h"
#include "printing/importa.h"
#include "zreports/exportacion.h"
#include "zreports/lineas.h"
#include "zreports/trama.h"

namespace tarvesk {

namespace {

constexpr const char* kGuardado = "guardado.txt";

// The files of a folder named like a range's answers, in any letter case,
// found in one look for the whole range: a lookup per Z would look once per
// Z. A folder listed just before and not changed since is not listed again.
class Carpeta {
  public:
    Carpeta(const std::filesystem::path& dir, const std::vector<std::string>& buscados) {
        auto todas = todas_sin_caso(dir, buscados);
        for (std::size_t i = 0; i < buscados.size(); ++i)
            nombres_.emplace(mayusculas(buscados[i]), std::move(todas[i]));
    }
    // Every file named `nombre` in any letter case, the exact name first.
    const std::vector<std::filesystem::path>& todas(const std::string& nombre) const {
        auto i = nombres_.find(mayusculas(nombre));
        return i == nombres_.end() ? ninguna_ : i->second;
    }

  private:
    std::unordered_map<std::string, std::vector<std::filesystem::path>> nombres_;
    std::vector<std::filesystem::path> ninguna_;
};

std::vector<std::string> respuestas(int desde, int hasta) {
    std::vector<std::string> r;
    for (int n = desde; n <= hasta; ++n) r.push_back(archivo_respuesta(n));
    return r;
}

}  // namespace

bool zetas_sin_pausas(const Estado& e) {
    return ajuste_si(lee_ajustes(ajustes_instalacion(e)), clave_zetas_sin_pausas);
}

ObtencionZ::ObtencionZ(Estado& estado, Tablas& tablas, Avisos& avisos, Reloj& reloj)
    : e_(estado), tablas_(tablas), avisos_(avisos), reloj_(reloj) {}

void ObtencionZ::aviso(const std::string& texto, Icono icono) {
    avisos_.aviso(e_.c_aviso, texto, icono);
}

std::string ObtencionZ::destino_por_omision() const {
    std::string base = e_.c_micarpeta.empty() ? trabajo().string() : e_.c_micarpeta;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/XLS/";
}

void ObtencionZ::abre_destino() {
    destino_ = destino_por_omision();
    if (auto p = busca_sin_caso(trabajo(), kGuardado)) {
        if (auto texto = lee_archivo(*p); texto && !recorta(*texto).empty())
            destino_ = recorta(*texto);
    }
}

void ObtencionZ::sale_destino(const std::string& texto) {
    destino_ = recorta(texto);
    if (destino_.empty())
        destino_ = destino_por_omision();
    else if (destino_.back() != '/' && destino_.back() != '\\')
        destino_ += '/';
    auto ruta = busca_sin_caso(trabajo(), kGuardado).value_or(trabajo() / kGuardado);
    // Already remembered: writing it again would only cost the disk a flush.
    if (lee_archivo(ruta) == destino_) return;
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f << destino_;
    if (!f) aviso("No se pudo guardar la carpeta de destino en " + ruta.string(), Icono::alto);
}

bool ObtencionZ::obtiene(const RangoZ& rango, const DescriptorFamilia& familia) {
    avisos_.estado("Validando información"_1252);
    reloj_.espera(std::chrono::milliseconds(300));
    return revisa(rango, familia) && obtiene_tramo(primer_numero(rango), rango.hasta, familia);
}

ObtencionZ::Sello ObtencionZ::sello_de(const struct stat& st) {
    auto ns = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec; };
    return Sello{std::uint64_t(st.st_ino), std::uint64_t(st.st_size), ns(st.st_mtim),
                 ns(st.st_ctim)};
}

std::optional<std::pair<ObtencionZ::Sello, std::string>> ObtencionZ::lee_respuesta(
    const std::filesystem::path& ruta) {
    // The answers were just written: reading them needs no new access time
    // on each (a disk write per file), where the owner may ask for that.
    int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::optional<std::pair<Sello, std::string>> r;
    if (::fstat(fd, &st) == 0)
        if (auto texto = lee_hasta_el_fin(fd, std::size_t(std::max<off_t>(st.st_size, 0))))
            r.emplace(sello_de(st), std::move(*texto));
    ::close(fd);
    return r;
}

bool ObtencionZ::revisa(const RangoZ& rango, const DescriptorFamilia& familia) {
    anteriores_.clear();  // a new fetch pass
    grabadas_ = {};
    if (auto rechazo = revisa_rango(rango)) {
        aviso(*rechazo);
        return false;
    }
    if (!familia.lee_memoria_z) {
        aviso(msg_dornix_sin_lectura, Icono::advertencia);
        return false;
    }
    return true;
}

bool ObtencionZ::obtiene_tramo(int desde, int hasta, const DescriptorFamilia& familia) {
    avisos_.estado("Generando Memorias Z...");
    std::vector<std::string> lineas;
    lineas.reserve(std::size_t(std::max(hasta - desde + 1, 0)));
    const std::filesystem::path dir = trabajo();
    const std::vector<std::string> nombres = respuestas(desde, hasta);
    const auto listadas = nombres_sin_caso(dir, nombres);
    // The answers are named relative to the folder, opened once when one is
    // looked at or made.
    int fd_dir = -1;
    bool dir_abierta = false;
    auto en_dir = [&](const std::string& nombre, std::string& ruta) {
        if (!dir_abierta) {
            fd_dir = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            dir_abierta = true;
        }
        ruta = fd_dir >= 0 ? nombre : (dir / nombre).string();
        return fd_dir >= 0 ? fd_dir : AT_FDCWD;
    };
    auto prepara = [&](int n, const std::string& nombre) {
        // An answer left by an earlier pass must not pass for this one's: one
        // under the name the printing run writes (its lines are in capitals)
        // is written over by it, and left out if it is not; one under another
        // letter case goes. A missing one is made empty, so the run finds it
        // without listing the folder.
        const auto propia = mayusculas(nombre);
        bool listada = false;
        if (auto hay = listadas.find(propia); hay != listadas.end()) {
            for (const auto& viejo : hay->second) {
                if (viejo == propia) {
                    listada = true;
                    continue;
                }
                std::error_code ec;
                if (!std::filesystem::remove(dir / viejo, ec) || ec) {
                    aviso("No se pudo borrar la respuesta anterior " + (dir / viejo).string(),
                          Icono::alto);
                    return false;
                }
            }
        }
        // Answers that all reach the parse pass in memory are never read
        // back, so an old one there needs no stamp.
        if (listada && solo_entregadas_) return true;
        std::string ruta;
        int base = en_dir(propia, ruta);
        struct stat st {};
        if (::fstatat(base, ruta.c_str(), &st, 0) == 0) {
            anteriores_[n] = sello_de(st);
            return true;
        }
        int fd = ::openat(base, ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0644);
        if (fd < 0 || ::close(fd) != 0) {
            aviso("No se pudo preparar la respuesta " + (dir / propia).string(), Icono::alto);
            return false;
        }
        return true;
    };
    bool ok = true;
    for (int n = desde; ok && n <= hasta; ++n) {
        ok = prepara(n, nombres[std::size_t(n - desde)]);
        if (ok) lineas.push_back(linea_memoria_z(n, familia));
    }
    if (fd_dir >= 0) ::close(fd_dir);
    if (!ok) return false;
    if (!fiscal_entera_) return pon_en_fiscal(tablas_, lineas);
    std::string motivo;
    if (escribe_fiscal(tablas_, lineas, motivo)) return true;
    if (!motivo.empty()) aviso("No se pudo escribir la tabla fiscal: " + motivo, Icono::alto);
    return false;
}

std::string ObtencionZ::trama_inservible(const DescriptorFamilia& familia) {
    std::string nombre = "ztrama" + e_.c_latrama;
    const std::string que_hacer =
        ". Elija la trama de su impresora en \"Nombre de la Trama de Trabajo\" (tarvesk-cli "
        "configurar ntrama=NOMBRE) o ubíquela en el editor de tramas."_1252;
    if (e_.c_latrama.empty())
        return "No hay una trama Z elegida: la plantilla ztrama no tiene posiciones" + que_hacer;
    if (!busca_sin_caso(trabajo(), nombre + ".dbf"))
        return "No existe la trama Z " + nombre + ".dbf" + que_hacer;
    if (!tablas_.abrir(nombre)) return "No se pudo abrir la trama Z " + nombre + que_hacer;
    auto trama = lee_trama(tablas_.actual());
    tablas_.f_cerrar(nombre);
    if (trama.empty()) return "La trama Z " + nombre + " está vacía"_1252 + que_hacer;
    if (!trama_con_posiciones(trama, familia.zeta_por_comas))
        return "La trama Z " + nombre + " no tiene ninguna posición para las respuestas de "_1252 +
               familia.nombre + que_hacer;
    // The layout found usable is the one the parse pass reads through.
    revisada_ = TramaRevisada{std::move(nombre), std::move(trama)};
    return "";
}

bool ObtencionZ::lee_respuestas(const RangoZ& rango, const DescriptorFamilia& familia,
                                const std::string& maquina, ResultadoZ& r) {
    std::string nombre_trama = "ztrama" + e_.c_latrama;
    std::vector<RegistroTrama> leida;
    const std::vector<RegistroTrama>* trama = &leida;
    if (revisada_ && revisada_->nombre == nombre_trama) {
        trama = &revisada_->trama;
    } else {
        if (!tablas_.abrir(nombre_trama)) return false;
        leida = lee_trama(tablas_.actual());
        tablas_.f_cerrar(nombre_trama);
    }
    // The folder is listed only for an answer the runs did not hand over.
    std::optional<Carpeta> carpeta;
    r.leidos.reserve(std::size_t(std::max(rango.hasta - primer_numero(rango) + 1, 0)));
    for (int n = primer_numero(rango); n <= rango.hasta; ++n) {
        const std::string clave = mayusculas(archivo_respuesta(n));
        if (grabadas_.fallidas.count(clave)) continue;  // not saved, so not read
        std::optional<std::pair<Sello, std::string>> leida;
        const std::string* texto;
        if (auto dada = grabadas_.textos.find(clave); dada != grabadas_.textos.end()) {
            texto = &dada->second;
        } else if (solo_entregadas_) {
            continue;  // not written by this pass's runs
        } else {
            if (!carpeta) carpeta.emplace(trabajo(), respuestas(primer_numero(rango), rango.hasta));
            auto archivos = carpeta->todas(archivo_respuesta(n));
            if (archivos.empty() || !(leida = lee_respuesta(archivos.front()))) continue;
            if (auto antes = anteriores_.find(n);
                antes != anteriores_.end() && leida->first == antes->second)
                continue;  // not written by this pass
            texto = &leida->second;
        }
        if (recorta_der_vista(*texto).empty()) continue;  // only blanks
        r.leidos.push_back(lee_zeta(*texto, *trama, familia, maquina, n));
    }
    return true;
}

ResultadoZ ObtencionZ::procesa(const RangoZ& rango, const DescriptorFamilia& familia,
                               const std::string& maquina, bool con_instantanea) {
    ResultadoZ r;
    tablas_.f_cerrar("zetas");
    // `zetas` is made again from zzeta, holding the records read: one write
    // over the old file, where an empty table filled afterwards would first
    // have it cut short (blocks the disk discards) and then grown again.
    if (!tablas_.abrir("zzeta")) return r;
    if (rango.desde == 0 || rango.hasta == 0 || !lee_respuestas(rango, familia, maquina, r)) {
        tablas_.duplica("zzeta", "zetas");
        return r;
    }

    // The records as read, before the invoice ranges: each table written in
    // one batch, never record by record and then again, each record's field
    // values made as it is written.
    std::vector<RegistroZ> como_leidos;
    if (con_instantanea) como_leidos = r.leidos;
    rangos_factura(r.leidos);
    std::string motivo;
    dbf::Tabla::Archivo hecho;  // the export's table is the same file, or its last records
    const bool escrita = tablas_.duplica("zzeta", "zetas", lote_de(r.leidos), motivo, &hecho);
    dbf::Tabla* zetas = tablas_.tabla("zetas");
    if (!zetas) return ResultadoZ{};  // not made: nothing counts as read
    const std::vector<dbf::Campo> campos = zetas->campos();

    if (con_instantanea) {
        auto hora = dbf::fecha_hora_local(reloj_.ahora());
        r.instantanea = std::string("r").append(
            std::to_string(hora.hora * 3600 + hora.minuto * 60 + hora.segundo));
        if (tablas_.crea(r.instantanea, campos)) {
            if (dbf::Tabla* foto = tablas_.tabla(r.instantanea);
                foto && !foto->agrega_lote(lote_de(como_leidos)))
                aviso("No se pudo escribir en la tabla " + r.instantanea + ": " + foto->error(),
                      Icono::alto);
            tablas_.f_cerrar(r.instantanea);
        }
    }
    if (r.leidos.empty()) {
        aviso(msg_sin_datos);
        return r;
    }
    if (!escrita) {
        aviso("No se pudo escribir en la tabla zetas: " + motivo, Icono::alto);
        return r;
    }

    // The Z before the range was read only for its last invoice.
    std::vector<std::size_t> pedidos;
    pedidos.reserve(r.leidos.size());
    const std::string primera = ceros(rango.desde, 4);
    bool ultimos = true;  // those asked for are the last ones read
    for (std::size_t i = 0; i < r.leidos.size(); ++i) {
        if (r.leidos[i].zeta >= primera)
            pedidos.push_back(i);
        else
            ultimos = ultimos && pedidos.empty();
    }
    std::string base = nombre_exportacion(maquina, rango);
    std::string error;
    if (!exporta_zetas(r.leidos, pedidos, campos, destino_, base, error,
                       ultimos ? &hecho : nullptr)) {
        aviso(error, Icono::alto);
        return r;
    }
    r.base = base;
    r.exportado = true;
    aviso("Archivo: " + base + " creado, se encuentra en la carpeta: " + destino_);
    return r;
}

}  // namespace tarvesk
