// tarvesk-cli instalar DIR: a new installation folder with everything it
// needs (pristine tables, settings tables, Z layouts, its folders, the link
// to the program, its settings file), and the shop's printer and company
// set in the same step through the rules of the parameters forms.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "cli/opciones.h"
#include "comun/avisos_grabados.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "config/catalogo.h"
#include "data/esquemas.h"
#include "data/tablas.h"
#include "ordenes.h"
#include "startup/inicio.h"
#include "zreports/tramas_iniciales.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

void dice_error(const std::string& cp1252) {
    std::fprintf(stderr, "tarvesk-cli instalar: %s\n", utf8_de_1252(cp1252).c_str());
}

// The installation's settings file with an initial password of its own: a
// six-digit code drawn at random, so no two installations share one and none
// is built into the program. An existing file is kept as it is.
bool pon_clave_inicial(const fs::path& dir, std::string& clave) {
    fs::path ini = dir / "tarvesk.ini";
    std::error_code ec;
    if (fs::exists(ini, ec)) return true;
    std::random_device azar;
    std::uniform_int_distribution<int> digito(0, 9);
    for (int i = 0; i < 6; ++i) clave += static_cast<char>('0' + digito(azar));
    std::ofstream f(ini, std::ios::binary);
    f << "clave_inicial=" << clave << "\n";
    f.close();
    fs::permissions(ini, fs::perms::owner_read | fs::perms::owner_write, ec);
    return static_cast<bool>(f);
}

// The program the installation's link points to: the desktop program beside
// this one (the installed one for an installed tarvesk-cli).
fs::path programa_de_escritorio() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path() / "tarvesk";
}

// Every file of an installation in `dir`; the settings tables are made from
// their pristine copies as the program would at its first start.
bool crea_archivos(const fs::path& dir, std::string& clave) {
    std::error_code ec;
    for (const char* sub : {"origen", "sistema", "datos", "audio", "bibliotecas"}) {
        fs::create_directories(dir / sub, ec);
        if (!fs::is_directory(dir / sub)) {
            dice_error("no se puede crear la carpeta " + (dir / sub).string());
            return false;
        }
    }
    std::string error;
    if (!crea_origen(dir / "origen", error) || !crea_tramas(dir, error)) {
        dice_error(error);
        return false;
    }
    Estado e;
    carpetas_de(e, dir);
    AvisosGrabados avisos;
    RelojSistema reloj;
    Tablas t(e, avisos, reloj);
    for (const auto& s : esquemas()) {
        if (s.transitoria || s.nombre.empty() || (s.nombre[0] != 'x' && s.nombre[0] != 'z'))
            continue;
        if (!t.abrir(s.nombre)) {
            dice_error("no se puede crear la tabla " + s.nombre + ": " + t.ultimo_error());
            return false;
        }
        t.f_cerrar(s.nombre);
    }
    // The station-folder check looks for this link.
    fs::path enlace = dir / "tarvesk";
    if (fs::is_symlink(enlace, ec) || fs::exists(enlace, ec)) fs::remove(enlace, ec);
    fs::create_symlink(programa_de_escritorio(), enlace, ec);
    if (ec) {
        dice_error("no se puede crear el enlace " + enlace.string());
        return false;
    }
    if (!pon_clave_inicial(dir, clave)) {
        dice_error("no se puede escribir " + (dir / "tarvesk.ini").string());
        return false;
    }
    return true;
}

struct Pedido {
    std::string impresora, puerto, dispositivo, ip, puerta, empresa, rif, documentos, patron, cola,
        contribuyente;
    bool bits32 = false;
};

// The options as settings of the catalogue, in the order they depend on
// each other (the queue before the pattern, the port before its device).
std::vector<std::pair<std::string, std::string>> pares_de(const Pedido& p, std::string& error) {
    std::vector<std::pair<std::string, std::string>> r;
    auto pon = [&](const char* clave, const std::string& v) {
        if (!v.empty()) r.emplace_back(clave, cp1252_de_utf8(v));
    };
    pon("modelo", p.impresora);
    pon("puerto", p.puerto);
    if (!p.puerto.empty() && p.ip.empty()) pon("tipo", "2");
    pon("dispositivo", p.dispositivo);
    pon("ip", p.ip);
    if (!p.ip.empty()) pon("tipo", "3");
    pon("puerta", p.puerta);
    if (p.bits32) pon("bits32", "si");
    pon("empresa", p.empresa);
    pon("rif", p.rif);
    pon("colaimpre", p.cola);
    pon("contribuye", p.contribuyente);
    if (!p.patron.empty() && p.documentos.empty()) {
        error = "--patron necesita --documentos";
        return {};
    }
    if (!p.documentos.empty()) {
        std::error_code ec;
        fs::path d = fs::absolute(p.documentos, ec);
        std::string patron =
            p.patron.empty() ? (p.cola == "si" ? "*.txt" : "factura.txt") : p.patron;
        pon("archifis", (d / patron).string());
    }
    return r;
}

int instalar(const std::vector<std::string>& args) {
    Pedido p;
    Analisis a = analiza(
        {"instalar",
         "DIR",
         1,
         1,
         "Crea una carpeta de instalación con todo lo que necesita y, si se indican,\n"
         "ajusta la impresora y la empresa con las mismas reglas que los formularios.\n"
         "Sobre una instalación que ya existe, solo cambia lo indicado.",
         {una_de("impresora", {"pnp", "factory", "dornix"}, p.impresora, "familia de la impresora"),
          texto("puerto", "COMn", p.puerto, "puerto serie, COM1 a COM99"),
          texto("dispositivo", "RUTA", p.dispositivo,
                "dispositivo de ese puerto, como /dev/ttyUSB0"),
          texto("ip", "DIRECCION", p.ip, "dirección IPv4 de una impresora en la red"),
          texto("puerta", "N", p.puerta, "puerta TCP de la impresora en la red"),
          bandera("32bits", p.bits32, "usa la biblioteca Dornix de 32 bits"),
          texto("empresa", "NOMBRE", p.empresa, "nombre de la empresa"),
          texto("rif", "RIF", p.rif, "RIF de la empresa, como J-12345678-9"),
          texto("documentos", "DIR", p.documentos,
                "carpeta donde el programa de facturación deja los documentos"),
          texto("patron", "PATRON", p.patron,
                "nombre del documento (factura.txt; con cola, *.txt)"),
          una_de("cola", {"si", "no"}, p.cola, "cola de impresión en red (varias estaciones)"),
          una_de("contribuyente", {"si", "no"}, p.contribuyente, "contribuyente especial")}},
        args);
    if (!a.sigue) return a.salida;
    std::string error;
    auto pares = pares_de(p, error);
    if (!error.empty()) {
        std::fprintf(stderr, "tarvesk-cli instalar: %s\n", error.c_str());
        return salida_uso;
    }

    fs::path dir = fs::absolute(a.posicionales[0]);
    std::error_code ec;
    // A new installation is made beside its place and moved there whole,
    // so a refused setting leaves nothing behind.
    const bool nueva = !fs::exists(dir, ec);
    fs::path obra = nueva ? dir.parent_path() / ("." + dir.filename().string() + ".nueva-" +
                                                 std::to_string(getpid()))
                          : dir;
    if (nueva && !fs::is_directory(dir.parent_path(), ec))
        fs::create_directories(dir.parent_path(), ec);
    std::string clave;
    auto deshace = [&] {
        if (nueva) fs::remove_all(obra, ec);
        return salida_fallo;
    };
    if (!crea_archivos(obra, clave)) return deshace();

    Estado e;
    carpetas_de(e, obra);
    AvisosGrabados avisos;
    RelojSistema reloj;
    Tablas t(e, avisos, reloj);
    Configuracion c(e, t, avisos);
    auto r = c.cambia(pares);
    t.cierra_todas();
    for (const auto& x : r.errores) dice_error(x);
    if (!r.errores.empty()) {
        std::fprintf(stderr, "tarvesk-cli instalar: no se cambió nada%s\n",
                     nueva ? " ni se creó la instalación" : "");
        deshace();
        return r.no_guardado ? salida_fallo : salida_uso;
    }
    if (nueva) {
        fs::rename(obra, dir, ec);
        if (ec) {
            dice_error("no se puede crear " + dir.string() + ": " + ec.message());
            return deshace();
        }
    }
    // The documents folder may lie inside the new installation: made once it is in place.
    if (!p.documentos.empty()) fs::create_directories(p.documentos, ec);
    for (const auto& x : r.avisos) std::fprintf(stderr, "Aviso: %s\n", utf8_de_1252(x).c_str());
    std::printf("Instalación %s en %s\n", nueva ? "creada" : "actualizada", dir.c_str());
    for (const auto& x : r.hechos) std::printf("  %s\n", utf8_de_1252(x).c_str());
    std::printf("  tarvesk -> %s\n", programa_de_escritorio().c_str());
    if (!clave.empty())
        std::printf(
            "Clave inicial del USUARIO INICIAL: %s (tarvesk.ini; cámbiela en el "
            "formulario de usuarios)\n",
            clave.c_str());
    return salida_bien;
}

const Orden orden{"instalar", "DIR [--impresora ...]",
                  "crea una instalación completa y ajusta impresora y empresa", &instalar};

}  // namespace

}  // namespace tarvesk::cli
