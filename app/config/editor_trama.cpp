#include "editor_trama.h"

#include <algorithm>

#include "comun/texto.h"
#include "printing/documento.h"

namespace tarvesk {

namespace fs = std::filesystem;

std::string limpia_nombre_trama(std::string_view entrada) {
    std::string r;
    for (char c : mayusculas(entrada))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
    if (r.size() > 15) r.resize(15);
    return r;
}

std::vector<std::string> nombres_trama(const fs::path& carpeta) {
    std::vector<std::string> r;
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(carpeta, ec)) {
        std::string n = mayusculas(d.path().filename().string());
        if (n.size() <= 10 || n.compare(0, 6, "ZTRAMA") || n.compare(n.size() - 4, 4, ".DBF"))
            continue;
        r.push_back(n.substr(6, n.size() - 10));
    }
    std::sort(r.begin(), r.end());
    r.erase(std::unique(r.begin(), r.end()), r.end());
    return r;
}

std::string solo_digitos(std::string_view texto) {
    std::string r;
    for (char c : texto)
        if (c >= '0' && c <= '9') r += c;
    return r;
}

int busca_en_muestra(std::string_view muestra, std::string_view valor, int longitud) {
    if (muestra.find(',') != std::string_view::npos) {
        for (int n = 1;; ++n) {
            size_t coma = muestra.find(',');
            if (recorta(muestra.substr(0, coma)) == valor) return n;
            if (coma == std::string_view::npos) return 0;
            muestra.remove_prefix(coma + 1);
        }
    }
    if (valor.empty()) return 0;
    size_t largo = std::max<size_t>(valor.size(), longitud > 0 ? longitud : 0);
    std::string buscado = std::string(largo - valor.size(), '0') + std::string(valor);
    size_t p = muestra.find(buscado);
    return p == std::string_view::npos ? 0 : static_cast<int>(p + 1);
}

std::string resultado_de(std::string_view muestra, const RegistroTrama& r) {
    std::string v = extrae(muestra, r, muestra.find(',') != std::string_view::npos);
    if (r.tipo == "F") {
        if (v.empty()) return v;
        auto par = [&](size_t i) { return i < v.size() ? v.substr(i, 2) : std::string(); };
        return par(4) + "/" + par(2) + "/" + par(0);
    }
    if (r.tipo == "N") {
        std::string n = con_decimales(monto(v), 2);
        return n.size() < 18 ? std::string(18 - n.size(), ' ') + n : n;
    }
    return v;
}

EditorTrama::EditorTrama(Estado& estado, Tablas& tablas) : e_(estado), t_(tablas) {
    activa_ = e_.c_latrama;
}

void EditorTrama::llena_lista() {
    nombres_ = nombres_trama(t_.carpeta_trabajo());
    if (std::find(nombres_.begin(), nombres_.end(), e_.c_latrama) != nombres_.end())
        activa_ = e_.c_latrama;
    else if (!nombres_.empty())
        activa_ = nombres_.front();
}

EditorTrama::Eleccion EditorTrama::sale_nombre(const std::string& entrada) {
    if (entrada.empty()) return Eleccion::rechazada;
    std::string nombre = limpia_nombre_trama(entrada);
    if (nombre.empty()) return Eleccion::ignorada;
    bool existe = busca_sin_caso(t_.carpeta_trabajo(), "ztrama" + nombre + ".dbf").has_value();
    if (!existe && !crea(nombre)) return Eleccion::ignorada;
    activa(nombre);
    return existe ? Eleccion::activada : Eleccion::creada;
}

bool EditorTrama::crea(const std::string& nombre) {
    if (!t_.abrir("ztrama")) return false;
    std::vector<dbf::Valores> plantilla;
    t_.actual().recorre([&](dbf::Tabla& t) {
        dbf::Valores v;
        for (const auto& c : t.campos())
            if (c.tipo != '0') v.emplace_back(c.nombre, t.valor(c.nombre));
        plantilla.push_back(std::move(v));
        return true;
    });
    std::string nueva = "ztrama" + nombre;
    t_.duplica("ztrama", nueva);
    auto* t = t_.tabla(nueva);
    if (!t) return false;
    for (const auto& v : plantilla)
        if (!t->agrega(v)) return false;
    nombres_.push_back(nombre);
    std::sort(nombres_.begin(), nombres_.end());
    return true;
}

void EditorTrama::activa(const std::string& nombre) {
    activa_ = nombre;
    bool abierta = t_.abierta("ximpresora");
    if (t_.abrir("ximpresora")) {
        auto& x = t_.actual();
        if (x.primero()) x.reemplaza("ntrama", nombre);
        if (!abierta) t_.f_cerrar("ximpresora");
    }
}

void EditorTrama::elige_muestra(const fs::path& archivo) {
    archivo_muestra_ = archivo;
    muestra_ = archivo.empty() ? std::string() : lee_archivo(archivo).value_or("");
}

int EditorTrama::busca(const std::string& valor, int longitud) {
    if (muestra_.empty()) return ubicacion_;
    ubicacion_ = busca_en_muestra(muestra_, solo_digitos(valor), longitud);
    return ubicacion_;
}

bool EditorTrama::abre() {
    return t_.abrir(tabla());
}

template <class F>
void EditorTrama::cada_registro(F&& f) {
    if (!abre()) return;
    t_.actual().recorre([&](dbf::Tabla& t) {
        f(t);
        return true;
    });
}

void EditorTrama::asigna(int registro, int longitud) {
    if (ubicacion_ == 0 || !abre() || !t_.actual().ve(static_cast<uint32_t>(registro))) return;
    if (muestra_.find(',') != std::string::npos)
        t_.actual().reemplaza("vector", static_cast<long long>(ubicacion_));
    else
        t_.actual().reemplaza({{"inicio", static_cast<long long>(ubicacion_)},
                               {"largo", static_cast<long long>(longitud)}});
    actualiza();
}

void EditorTrama::actualiza() {
    if (archivo_muestra_.empty()) return;
    muestra_ = lee_archivo(archivo_muestra_).value_or("");
    if (!abre()) return;
    auto trama = lee_trama(t_.actual());
    size_t i = 0;
    cada_registro([&](dbf::Tabla& t) {
        if (i < trama.size()) t.reemplaza("resultado", resultado_de(muestra_, trama[i++]));
    });
    t_.actual().primero();
}

void EditorTrama::repone() {
    cada_registro([](dbf::Tabla& t) {
        t.reemplaza({{"inicio", t.entero("oinicio")},
                     {"largo", t.entero("olargo")},
                     {"vector", t.entero("ovector")}});
    });
    actualiza();
}

void EditorTrama::cambia_longitud(int largo) {
    cada_registro([&](dbf::Tabla& t) {
        if (recorta(t.texto("tipo")) == "N") t.reemplaza("largo", static_cast<long long>(largo));
    });
}

std::vector<RegistroTrama> EditorTrama::registros() {
    if (!abre()) return {};
    auto r = lee_trama(t_.actual());
    t_.actual().primero();
    return r;
}

std::vector<int> EditorTrama::numericos() {
    std::vector<int> r;
    auto regs = registros();
    for (size_t i = 0; i < regs.size(); ++i)
        if (regs[i].tipo == "N") r.push_back(static_cast<int>(i + 1));
    return r;
}

int EditorTrama::longitud_inicial() {
    for (const auto& r : registros())
        if (r.tipo == "N") return r.largo;
    return 13;
}

}  // namespace tarvesk
