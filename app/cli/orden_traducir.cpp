// tarvesk-cli traducir: the command rows a document file would become, for
// billing-program authors checking their files. Reads settings, writes nothing.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/opciones.h"
#include "comun/estado.h"
#include "comun/texto.h"
#include "data/dbf.h"
#include "data/esquemas.h"
#include "ordenes.h"
#include "printing/documento.h"
#include "printing/familias.h"
#include "printing/importa.h"
#include "printing/muestra_filas.h"
#include "printing/traduccion.h"
#include "printing/verificacion.h"

namespace tarvesk::cli {

namespace {

namespace fs = std::filesystem;

// The settings a translation reads, from one record's values.
struct Lector {
    virtual ~Lector() = default;
    virtual bool hay(const char* campo) const = 0;
    virtual std::string texto(const char* campo) const = 0;
    virtual double numero(const char* campo) const = 0;
    virtual bool logico(const char* campo) const = 0;
};

void ajusta(Estado& e, const std::string& tabla, const Lector& r) {
    auto pon_texto = [&](const char* c, std::string& g) {
        if (r.hay(c)) g = recorta(r.texto(c));
    };
    if (tabla == "xsistema") {
        if (r.hay("tf_lm")) e.c_tf_lm = r.numero("tf_lm");
        if (r.hay("tf_lc")) e.c_tf_lc = r.numero("tf_lc");
        if (r.hay("dpuntos")) e.c_dpuntos = r.logico("dpuntos");
        pon_texto("ffecha", e.c_ffecha);
    } else if (tabla == "ximpresora") {
        pon_texto("modelo", e.c_modelo);
        pon_texto("pie1", e.c_pie1);
        pon_texto("pie2", e.c_pie2);
        pon_texto("pie3", e.c_pie3);
    } else if (r.hay("contribuye")) {
        e.c_contribuye = r.logico("contribuye");
    }
}

// A new installation's values, as its pristine copies hold them.
struct DeOrigen : Lector {
    const dbf::Valores& v;
    explicit DeOrigen(const dbf::Valores& valores) : v(valores) {}
    const dbf::Valor* busca(const char* c) const {
        for (const auto& [nombre, valor] : v)
            if (nombre == c) return &valor;
        return nullptr;
    }
    bool hay(const char* c) const override { return busca(c) != nullptr; }
    std::string texto(const char* c) const override {
        auto* s = std::get_if<std::string>(busca(c));
        return s ? *s : "";
    }
    double numero(const char* c) const override {
        const auto* x = busca(c);
        if (auto* n = std::get_if<long long>(x)) return static_cast<double>(*n);
        if (auto* d = std::get_if<double>(x)) return *d;
        return 0;
    }
    bool logico(const char* c) const override {
        auto* b = std::get_if<bool>(busca(c));
        return b && *b;
    }
};

// An installation's first record, opened shared and only read.
struct DeTabla : Lector {
    dbf::Tabla& t;
    explicit DeTabla(dbf::Tabla& tabla) : t(tabla) {}
    bool hay(const char* c) const override { return t.indice(c) >= 0; }
    std::string texto(const char* c) const override { return t.texto(c); }
    double numero(const char* c) const override { return t.numero(c); }
    bool logico(const char* c) const override { return t.logico(c); }
};

void carga_ajustes(Estado& e, const fs::path& carpeta, bool& de_instalacion) {
    for (const char* nombre : {"xsistema", "ximpresora", "xcontrol"}) {
        if (const Esquema* s = esquema(nombre); s && !s->registros.empty())
            ajusta(e, nombre, DeOrigen(s->registros.front()));
        auto sistema = busca_sin_caso(carpeta, "sistema");
        auto ruta = sistema ? busca_sin_caso(*sistema, std::string(nombre) + ".dbf") : std::nullopt;
        if (!ruta) continue;
        std::string error;
        auto t = dbf::Tabla::abre(*ruta, dbf::Apertura::compartida, error);
        if (!t) {
            std::fprintf(stderr, "Aviso: %s\n", utf8_de_1252(error).c_str());
            continue;
        }
        if (t->primero()) {
            ajusta(e, nombre, DeTabla(*t));
            de_instalacion = true;
        }
    }
}

int traducir(const std::vector<std::string>& args) {
    std::string familia, carpeta = ".";
    bool json = false;
    Analisis a =
        analiza({"traducir",
                 "ARCHIVO",
                 1,
                 1,
                 "Muestra las filas de comandos en que se convierte un documento fiscal;\n"
                 "lee los ajustes de la instalación y no escribe nada.",
                 {texto("familia", "N", familia, "1 (PNP), 2 (THE FACTORY) o 3 (DORNIX)"),
                  bandera("json", json, "una fila por línea en JSON"), cli::carpeta(carpeta)}},
                args);
    if (!a.sigue) return a.salida;
    const std::string& archivo = a.posicionales[0];
    if (!familia.empty() && !familia_de(familia)) {
        std::fprintf(stderr, "La familia debe ser 1 (PNP), 2 (THE FACTORY) o 3 (DORNIX)\n");
        return 2;
    }

    Estado e;
    bool de_instalacion = false;
    carga_ajustes(e, carpeta, de_instalacion);
    if (!familia.empty()) e.c_modelo = familia;
    const DescriptorFamilia* de_familia = familia_de(e);
    if (!de_familia) {
        std::fprintf(stderr, "%s\n", utf8_de_1252(aviso_familia_desconocida(e.c_modelo)).c_str());
        return 1;
    }

    auto texto = lee_archivo(archivo);
    if (!texto || texto->empty()) {
        std::fprintf(stderr, "Error de lectura del Archivo Fiscal: %s\n", archivo.c_str());
        return 1;
    }
    // The installation's size limits, as the monitor reads them.
    e.c_carpeta = fs::path(carpeta).string() + "/";
    std::optional<Reparo> al_importar;
    std::vector<std::string> lineas = lineas_documento(e, *texto, al_importar);
    Verificacion v = verifica_documento(e, *de_familia, lineas);
    if (al_importar) v.rechazos.insert(v.rechazos.begin(), *al_importar);

    Corrida corrida;
    Lote lote = traduce(lineas, corrida, e);
    for (const auto& f : lote.filas) std::printf("%s\n", (json ? json_de(f) : texto_de(f)).c_str());
    for (const auto& nota : lote.notas) std::fprintf(stderr, "%s\n", utf8_de_1252(nota).c_str());
    // The same words the printing run shows, so an author can check a file first.
    for (const auto& r : v.avisos) {
        if (json) std::printf("%s\n", json_de(r, false).c_str());
        std::fprintf(stderr, "Aviso: %s\n", utf8_de_1252(describe(r)).c_str());
    }
    for (const auto& r : v.rechazos) {
        if (json) std::printf("%s\n", json_de(r, true).c_str());
        std::fprintf(stderr, "Rechazado: %s\n", utf8_de_1252(describe(r)).c_str());
    }
    if (!v.aceptado()) return 1;

    // The monitor takes a file only with the marker its company closes with;
    // without an installation either marker will do.
    bool listo = de_instalacion ? completo(*texto, e.c_contribuye)
                                : completo(*texto, false) || completo(*texto, true);
    if (!listo) {
        std::fprintf(
            stderr, "Archivo Formato Fiscal Incompleto: falta %s\n",
            de_instalacion && e.c_contribuye ? "la linea <DIVISAS ...>" : "la linea <FIN>");
        return 1;
    }
    return 0;
}

const Orden orden{"traducir", "ARCHIVO [--familia N] [--json]",
                  "muestra las filas de comandos de un documento", &traducir};

}  // namespace

}  // namespace tarvesk::cli
