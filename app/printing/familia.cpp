#include "printing/familia.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "comun/ajustes.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "printing/familias.h"

namespace tarvesk {

namespace {

// An unknown family code: nothing bound, every routine fails (the binding
// has said why).
class SinFamilia : public SesionImpresora {
  public:
    using SesionImpresora::SesionImpresora;
    bool f_abrirpuerto() override { return false; }
    void f_cerrarpuerto() override {}
    bool f_estatusimpresora() override { return false; }
    bool llama(const std::string&, const std::vector<std::string>&, std::string&) override {
        return false;
    }
    std::string ultimo() override { return ""; }
    Posiciones posiciones() const override { return Posiciones{3, 12, 10}; }
    bool vinculada(std::string_view) const override { return false; }

  protected:
    bool escribe_identidad(const std::filesystem::path&) override { return false; }
    bool escribe_contadores(const std::filesystem::path&) override { return false; }
    std::vector<std::string> campos_identidad(const std::string&) const override { return {}; }
    std::vector<std::string> campos_contadores(const std::string&) const override { return {}; }
};

std::string lista(const std::vector<std::string>& nombres) {
    std::string r;
    for (const auto& n : nombres) r += (r.empty() ? "" : ", ") + n;
    return r;
}

}  // namespace

std::shared_ptr<Biblioteca> Biblioteca::carga(const std::string& nombre,
                                              const std::vector<std::filesystem::path>& carpetas,
                                              std::string& error) {
    dlerror();
    void* h = nullptr;
    std::optional<std::filesystem::path> aqui;
    for (const auto& c : carpetas)
        if (!c.empty() && (aqui = busca_sin_caso(c, nombre))) break;
    h = dlopen(aqui ? aqui->c_str() : nombre.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* por_que = dlerror();
        error = "No se pudo cargar la biblioteca " + nombre + ": " +
                (por_que ? por_que : "motivo desconocido");
        return nullptr;
    }
    return std::shared_ptr<Biblioteca>(new Biblioteca(h, nombre));
}

Biblioteca::~Biblioteca() {
    dlclose(h_);
}

void* Biblioteca::simbolo(const std::string& nombre) const {
    return dlsym(h_, nombre.c_str());
}

const Operacion* Vinculo::busca(std::string_view nombre) const {
    auto i = operaciones.find(nombre);
    return i == operaciones.end() ? nullptr : &i->second;
}

const std::vector<Firma>& operaciones_pnp() {
    static const std::vector<Firma> v = {
        {"PFSerial", 0},       {"PFabrepuerto", 1},
        {"PFcierrapuerto", 0}, {"PFestatus", 1},
        {"PFultimo", 0},       {"PFabrefiscal", 2},
        {"PFDevolucion", 6},   {"PFTfiscal", 1},
        {"PFrenglon", 4},      {"PFcomando", 1},
        {"PFtotal", 0},        {"PFrepz", 0},
        {"PFrepx", 0},         {"PFRepMemoriaNumero", 3},
        {"PFrepMemNF", 3},     {"PFDisplay950", 1},
        {"PFAbreNF", 0},       {"PFLineaNF", 1},
        {"PFCierraNF", 0},     {"PFCortar", 0},
        {"PFparcial", 0},      {"PFtoteconomico", 0},
        {"PFCancelaDoc", 2},   {"PFGaveta", 0},
        {"PFSlipON", 0},       {"PFSLIPOFF", 0},
        {"PFreset", 0},        {"PFendoso", 1},
        {"PFvalida675", 1},    {"PFCheque2", 4},
        {"PFcambiofecha", 2},  {"PFcambiatasa", 3},
        {"PFBarra", 1},        {"PFVoltea", 0},
        {"PFLeereloj", 0},     {"PFCambtipoContrib", 1},
        {"PFTipoImp", 1},
    };
    return v;
}

const std::vector<Firma>& operaciones_dornix() {
    static const std::vector<Firma> v = {
        {"PFabrepuerto", 1},
        {"PFabrepuertoWiFi", 2},
        {"PFcierrapuerto", 0},
        {"PFabrefiscal", 2},
        {"PFDevolucion", 6},
        {"PFTfiscal", 1},
        {"PFsubtotal", 0},
        {"PFCancelaDoc", 2},
        {"PFcanceladocRG", 0},
        {"PFrenglon", 4},
        {"PFtotal", 0},
        {"PFparcial", 0},
        {"PFBarra", 3},
        {"PFdescuentomonto", 3},
        {"PFdescuentoporc", 3},
        {"PFpagoMonto", 1},
        {"PFpagoImpuesto", 1},
        {"PFAbreNF", 0},
        {"PFLineaNF", 1},
        {"PFCierraNF", 0},
        {"PFSerial", 0},
        {"PFCortar", 0},
        {"PFavanzapapel", 0},
        {"PFGaveta", 0},
        {"PFconsultaconfiguracion", 1},
        {"PFcambiofecha", 2},
        {"PFLeereloj", 0},
        {"PFconfencabezado", 1},
        {"PFconfpiepagina", 1},
        {"PFconfintervaloZ", 1},
        {"PFconfhoramilitar", 1},
        {"PFconfacumuladorescero", 1},
        {"PFconfconexwifi", 8},
        {"PFappremotaenvio", 1},
        {"PFultimo", 0},
        {"PFrepx", 0},
        {"PFrepz", 0},
        {"PFrepMemNF", 3},
        {"PFRepMemoriaNumero", 3},
        {"PFrepmemauditorapf", 3},
        {"PFrepmemauditorapn", 3},
        {"PFestatus", 1},
    };
    return v;
}

const std::vector<Firma>& operaciones_factory() {
    static const std::vector<Firma> v = {
        {"OpenFpctrl", 1},      {"CloseFpctrl", 0},     {"CheckFprinter", 0},
        {"ReadFpStatus", 0},    {"SendCmd", 1},         {"SendFileCmd", 1},
        {"UploadReportCmd", 2}, {"UploadReportDin", 1}, {"UploadStatusCmd", 2},
        {"UploadStatusDin", 1},
    };
    return v;
}

std::string biblioteca_de(const Estado& e) {
    const DescriptorFamilia* f = familia_de(e);
    return f ? f->biblioteca(e) : "";
}

std::filesystem::path carpeta_del_programa() {
    std::error_code ec;
    auto programa = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : programa.parent_path();
}

std::vector<std::filesystem::path> carpetas_de_bibliotecas(const Estado& e) {
    std::vector<std::filesystem::path> r;
    const std::string& base = e.c_carpeta.empty() ? e.zubica : e.c_carpeta;
    if (!base.empty())
        if (auto b = busca_sin_caso(base, "bibliotecas")) r.push_back(*b);
    r.push_back(carpeta_del_programa().parent_path() / "lib" / "tarvesk");
    return r;
}

bool banco_de_pruebas(const Estado& e) {
    const char* v = std::getenv("TARVESK_BANCO_DE_PRUEBAS");
    if (v && std::string_view(v) == "1") return true;
    return ajuste_si(lee_ajustes(ajustes_instalacion(e)), "banco_de_pruebas");
}

Vinculo vincula_operaciones(std::shared_ptr<Biblioteca> lib, const std::vector<Firma>& firmas,
                            std::vector<std::string>& faltan) {
    Vinculo v;
    for (const Firma& f : firmas) {
        void* p = lib ? lib->simbolo(f.nombre) : nullptr;
        if (p)
            v.operaciones[f.nombre] = {p, f.argumentos};
        else if (lib)
            faltan.emplace_back(f.nombre);
    }
    v.biblioteca = std::move(lib);
    return v;
}

std::unique_ptr<SesionImpresora> vincula(Estado& e, Avisos& avisos,
                                         const std::filesystem::path& carpeta) {
    const DescriptorFamilia* familia = familia_de(e);
    if (!familia) {
        avisos.aviso(e.c_aviso1, aviso_familia_desconocida(e.c_modelo), Icono::alto);
        return std::make_unique<SinFamilia>(e, avisos);
    }
    std::string nombre = familia->biblioteca(e);
    std::string error;
    auto carpetas = carpetas_de_bibliotecas(e);
    if (!carpeta.empty()) carpetas.insert(carpetas.begin(), carpeta);
    auto lib = Biblioteca::carga(nombre, carpetas, error);
    // A stand-in answers like a printer without being one: never on a shop's
    // installation, where it would "print" documents nobody ever sees.
    if (lib && lib->de_prueba()) {
        if (banco_de_pruebas(e)) {
            e.c_impresora_de_prueba = true;
        } else {
            lib.reset();
            error = "La biblioteca " + nombre +
                    " es una imitaci\xf3n del banco de pruebas, no la del fabricante: no se "
                    "imprimir\xe1 nada. Copie la biblioteca del fabricante en la carpeta "
                    "bibliotecas/ de la instalaci\xf3n. Solo para pruebas: banco_de_pruebas=si "
                    "en tarvesk.ini.";
        }
    }
    if (!lib) {
        if (familia->de_32_bits && e.c_bits32 && sizeof(void*) == 8)
            error +=
                "\nEste programa es de 64 bits y no puede usar la biblioteca de 32 bits: "
                "desmarque la opción de 32 bits en los parámetros de la impresora."_1252;
        avisos.aviso(titulo_error_global, error, Icono::alto);
    }
    std::vector<std::string> faltan;
    Vinculo v = vincula_operaciones(std::move(lib), familia->operaciones(), faltan);
    if (!faltan.empty())
        avisos.aviso(titulo_error_global,
                     "La biblioteca " + nombre + " no tiene estas operaciones: " + lista(faltan) +
                         ". Los pasos que las usan no se enviarán a la impresora.",
                     Icono::alto);
    return familia->sesion(e, avisos, std::move(v));
}

}  // namespace tarvesk
