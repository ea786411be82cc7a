// tarvesk-cli configurar [CLAVE=VALOR]...: the settings the options forms
// edit, shown, or changed with the forms' own rules; one bad value refuses
// the whole change.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/opciones.h"
#include "cli/puesto.h"
#include "comun/avisos_grabados.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "config/catalogo.h"
#include "data/tablas.h"
#include "ordenes.h"
#include "startup/inicio.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

void muestra(Configuracion& c) {
    std::string grupo;
    for (const auto& f : c.lista()) {
        if (grupo != f.ajuste->grupo) {
            grupo = f.ajuste->grupo;
            std::printf("%s[%s]\n", grupo == c.lista().front().ajuste->grupo ? "" : "\n",
                        utf8_de_1252(grupo).c_str());
        }
        std::string izquierda = std::string(f.ajuste->etiqueta) + ":";
        if (izquierda.size() < 46) izquierda.resize(46, ' ');
        std::string valor = f.valor;
        if (valor.size() < 24) valor.resize(24, ' ');
        std::printf("  %s %s (%s)\n", utf8_de_1252(izquierda).c_str(), para_terminal(valor).c_str(),
                    f.ajuste->clave);
    }
}

int configurar(const std::vector<std::string>& args) {
    std::string carpeta = ".";
    const Sintaxis sintaxis{
        "configurar",
        "[CLAVE=VALOR]...",
        0,
        static_cast<std::size_t>(-1),
        "Sin argumentos muestra cada ajuste de los formularios de opciones con su clave.\n"
        "Con CLAVE=VALOR (la clave o el nombre que muestra el formulario) los cambia con\n"
        "las mismas reglas que los formularios; un valor no válido rechaza todo el cambio.\n"
        "Ejemplo: tarvesk-cli configurar puerto=COM12 dispositivo=/dev/ttyUSB0",
        {cli::carpeta(carpeta)}};
    Analisis a = analiza(sintaxis, args);
    if (!a.sigue) return a.salida;
    std::vector<std::pair<std::string, std::string>> pares;
    for (const auto& p : a.posicionales) {
        auto igual = p.find('=');
        if (igual == std::string::npos || igual == 0)
            return error_de_uso(sintaxis, "\"" + p + "\" no es CLAVE=VALOR");
        pares.emplace_back(cp1252_de_utf8(p.substr(0, igual)), cp1252_de_utf8(p.substr(igual + 1)));
    }

    Estado e;
    carpetas_de(e, fs::absolute(carpeta));
    std::error_code ec;
    if (!fs::exists(fs::path(e.c_carpeta) / "sistema", ec)) {
        std::fprintf(
            stderr,
            "tarvesk-cli configurar: %s no es una instalación (créela con tarvesk-cli instalar)\n",
            fs::absolute(carpeta).c_str());
        return salida_fallo;
    }
    AvisosGrabados avisos;
    RelojSistema reloj;
    Tablas t(e, avisos, reloj);
    Configuracion c(e, t, avisos);
    if (pares.empty()) {
        muestra(c);
        return salida_bien;
    }
    auto r = c.cambia(pares);
    t.cierra_todas();
    for (const auto& x : r.errores)
        std::fprintf(stderr, "tarvesk-cli configurar: %s\n", utf8_de_1252(x).c_str());
    if (!r.errores.empty()) {
        std::fprintf(stderr, "tarvesk-cli configurar: no se cambió nada\n");
        return r.no_guardado ? salida_fallo : salida_uso;
    }
    for (const auto& x : r.avisos) std::fprintf(stderr, "Aviso: %s\n", utf8_de_1252(x).c_str());
    for (const auto& x : r.hechos) std::printf("%s\n", utf8_de_1252(x).c_str());
    return salida_bien;
}

const Orden orden{"configurar", "[CLAVE=VALOR]...",
                  "muestra o cambia los ajustes de impresora, sistema y empresa", &configurar};

}  // namespace

}  // namespace tarvesk::cli
