#include "printing/sesion_impresora.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "comun/texto.h"
#include "data/sobrescribe.h"

namespace tarvesk {

namespace {

std::filesystem::path carpeta_de(const Estado& e) {
    return e.zubica.empty() ? std::filesystem::path(".") : std::filesystem::path(e.zubica);
}

std::string sin_guiones(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != '-') r += c;
    return r;
}

}  // namespace

bool SesionImpresora::lee(const char* archivo, bool identidad, std::vector<std::string>& campos) {
    const bool al_final = escribe_al_final();
    dejado_.reset();
    if (!al_final) borra_estatus(e_, archivo);
    if (!f_abrirpuerto() ||
        !(identidad ? escribe_identidad(ruta(archivo)) : escribe_contadores(ruta(archivo)))) {
        if (al_final) borra_estatus(e_, archivo);
        return false;
    }
    // What the family left there itself needs no second look at the file.
    auto texto = dejado_ ? std::move(dejado_) : lee_estatus(e_, archivo);
    dejado_.reset();
    if (!texto || texto->empty()) {
        // The library said it wrote the answer, but no file holds it.
        borra_estatus(e_, archivo);
        if (identidad) error("Error guardando Datos Maquina Fiscal");
        return false;
    }
    campos = identidad ? campos_identidad(*texto) : campos_contadores(*texto);
    return true;
}

bool SesionImpresora::f_maquinafiscal(std::vector<std::string>& zfiscal) {
    return lee(archivo_identidad, true, zfiscal);
}

bool SesionImpresora::f_maquinafiscal() {
    std::vector<std::string> descartado;
    return f_maquinafiscal(descartado);
}

bool SesionImpresora::f_datosfiscales(std::vector<std::string>& zdatosf) {
    return lee(archivo_contadores, false, zdatosf);
}

bool SesionImpresora::f_datosfiscales() {
    std::vector<std::string> descartado;
    return f_datosfiscales(descartado);
}

bool SesionImpresora::sondea() {
    callado_ = true;
    struct Fin {
        bool& callado;
        ~Fin() { callado = false; }
    } fin{callado_};
    return f_estatusimpresora() || (f_abrirpuerto() && f_estatusimpresora());
}

void SesionImpresora::error(const std::string& texto) {
    if (!callado_) avisos_.aviso(e_.c_aviso1, texto, Icono::alto);
}

bool SesionImpresora::deja_estatus(const std::filesystem::path& archivo, std::string_view texto) {
    if (!pon_estatus(archivo, texto)) return false;
    dejado_ = std::string(texto);
    return true;
}

std::filesystem::path SesionImpresora::ruta(const char* archivo) const {
    return carpeta_de(e_) / archivo;
}

std::optional<std::string> lee_estatus(const Estado& e, std::string_view archivo) {
    auto ruta = busca_sin_caso(carpeta_de(e), archivo);
    if (!ruta) return std::nullopt;
    return contenido_de(*ruta);
}

bool contiene_rif(std::string_view texto, std::string_view c_num_rif) {
    std::string rif = sin_guiones(c_num_rif);
    return !rif.empty() && sin_guiones(texto).find(rif) != std::string::npos;
}

void borra_estatus(const Estado& e, std::string_view archivo) {
    // Each spelling of the name goes, found in one look at the folder: one
    // more after a removal would find the folder just changed and list it
    // again. A handful at most can exist.
    auto todas = todas_sin_caso(carpeta_de(e), archivo);
    if (todas.size() > 16) todas.resize(16);
    for (const auto& ruta : todas) {
        std::error_code ec;
        if (!std::filesystem::remove(ruta, ec)) return;
    }
}

bool escribe_estatus(const std::filesystem::path& archivo, std::string_view texto) {
    if (texto.empty()) return false;
    // Plain writes: a stream would set up the program's locale on first use.
    int fd = ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    for (std::size_t hecho = 0; ok && hecho < texto.size();) {
        ssize_t n = ::write(fd, texto.data() + hecho, texto.size() - hecho);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) hecho += static_cast<std::size_t>(n);
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (ok) return true;
    std::error_code ec;
    std::filesystem::remove(archivo, ec);
    return false;
}

bool pon_estatus(const std::filesystem::path& archivo, std::string_view texto) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path carpeta = archivo.has_parent_path() ? archivo.parent_path() : fs::path(".");
    const std::string nombre = archivo.filename().string();
    // Every spelling in one look at the folder, the exact one first; a
    // handful at most can exist.
    auto todas = todas_sin_caso(carpeta, nombre);
    const bool hay_exacto = !todas.empty() && todas.front().filename() == nombre;
    if (todas.size() > 16) todas.resize(16);
    for (std::size_t i = hay_exacto ? 1 : 0; i < todas.size(); ++i) fs::remove(todas[i], ec);
    if (texto.empty()) {
        if (hay_exacto) fs::remove(archivo, ec);
        return false;
    }
    if (hay_exacto) {
        // Rewritten where it is: a removal would free its block, which on a
        // disk that discards at once costs more than all the rest here. A
        // link, or what is not a plain file, is replaced instead.
        int fd = ::open(archivo.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
            auto antes = lee_hasta_el_fin(fd, static_cast<std::size_t>(st.st_size));
            bool ok = antes && *antes == texto;
            if (!ok)
                ok = escribe_entero(fd, texto,
                                    antes ? static_cast<off_t>(antes->size()) : st.st_size);
            if (::close(fd) != 0) ok = false;
            if (ok) return true;
            fs::remove(archivo, ec);
            return false;
        }
        if (fd >= 0) ::close(fd);
        fs::remove(archivo, ec);
    }
    return escribe_estatus(archivo, texto);
}

std::vector<std::string> parte(std::string_view texto, char separador) {
    std::vector<std::string> r;
    for (size_t i = 0;;) {
        size_t j = texto.find(separador, i);
        r.emplace_back(
            texto.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        if (j == std::string_view::npos) return r;
        i = j + 1;
    }
}

std::string elemento(const std::vector<std::string>& v, int n) {
    return n >= 1 && static_cast<size_t>(n) <= v.size() ? v[static_cast<size_t>(n) - 1] : "";
}

}  // namespace tarvesk
