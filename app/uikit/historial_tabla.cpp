#include "historial_tabla.h"

#include <filesystem>
#include <iostream>

#include "comun/texto.h"
#include "data/esquemas.h"

namespace tarvesk {

namespace {

constexpr const char* tabla = "calculadora";
// An alias of our own, so the history never closes a table a form has open.
constexpr const char* alias = "his_calculadora";

}  // namespace

// The calculator opens from anywhere (F3): whatever table the form behind it
// had current is current again when the history is done.
class HistorialTabla::Apertura {
  public:
    explicit Apertura(HistorialTabla& h)
        : h_(h), previa_(h.tablas_.alias_actual()), ok_(h.abre()) {}
    ~Apertura() {
        h_.tablas_.f_cerrar(alias);
        if (!previa_.empty()) h_.tablas_.selecciona(previa_);
    }
    explicit operator bool() const { return ok_; }
    dbf::Tabla& tabla() { return *h_.tablas_.tabla(alias); }

  private:
    HistorialTabla& h_;
    std::string previa_;
    bool ok_;
};

bool HistorialTabla::abre() {
    std::filesystem::path ruta = tablas_.ruta_de(tabla);
    std::error_code ec;
    if (!ruta.empty() && !std::filesystem::exists(ruta, ec)) {
        std::filesystem::create_directories(ruta.parent_path(), ec);
        std::string error;
        if (!dbf::Tabla::crea(ruta, campos_de(tabla), error))
            std::cerr << "calculadora: " << error << '\n';
    }
    return tablas_.abrir(tabla, {}, {}, alias);
}

void HistorialTabla::anade(const std::string& calculo) {
    Apertura a(*this);
    if (!a) return;
    if (!a.tabla().agrega({{"calculo", calculo}}))
        std::cerr << "calculadora: " << a.tabla().error() << '\n';
}

std::vector<std::string> HistorialTabla::lista() {
    std::vector<std::string> filas;
    Apertura a(*this);
    if (!a) return filas;
    a.tabla().recorre([&](dbf::Tabla& t) {
        filas.push_back(recorta_der(t.texto("calculo")));
        return true;
    });
    return filas;
}

void HistorialTabla::borra_todo() {
    Apertura a(*this);
    if (!a || !tablas_.j_bloqueo(alias)) return;
    if (!a.tabla().zap()) std::cerr << "calculadora: " << a.tabla().error() << '\n';
    a.tabla().desbloquea();
}

}  // namespace tarvesk
