#include "cli/opciones.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "comun/version.h"

namespace tarvesk::cli {

namespace {

// Codes getopt_long gives our options: the option's index plus this base,
// so they never meet the characters it returns for its own cases.
constexpr int base = 1000;
constexpr int codigo_ayuda = 'h';
constexpr int codigo_version = 900;

std::string nombre_de(const Sintaxis& s) {
    return s.orden.empty() ? s.programa : s.programa + " " + s.orden;
}

std::string linea_uso(const Sintaxis& s) {
    std::string r = "Uso: " + nombre_de(s);
    if (!s.posicionales.empty()) r += " " + s.posicionales;
    if (!s.opciones.empty()) r += " [OPCIONES]";
    return r;
}

}  // namespace

int error_de_uso(const Sintaxis& s, const std::string& motivo) {
    const std::string n = nombre_de(s);
    std::fprintf(stderr, "%s: %s\n%s\nPruebe \"%s --help\".\n", n.c_str(), motivo.c_str(),
                 linea_uso(s).c_str(), n.c_str());
    return salida_uso;
}

std::string version_de(const std::string& programa) {
    return programa + " " + TARVESK_VERSION;
}

std::string ayuda_de(const Sintaxis& s) {
    std::string r = linea_uso(s) + "\n\n" + s.descripcion + "\n\nOpciones:\n";
    auto fila = [&](std::string izquierda, const std::string& ayuda) {
        izquierda = "  " + izquierda;
        if (izquierda.size() < 28)
            izquierda.resize(28, ' ');
        else
            izquierda += "\n" + std::string(28, ' ');
        r += izquierda + ayuda + "\n";
    };
    for (const Opcion& o : s.opciones)
        fila("--" + o.largo + (o.valor.empty() ? "" : " " + o.valor), o.ayuda);
    fila("-h, --help", "muestra esta ayuda y termina");
    fila("--version", "muestra la versión y termina");
    r += "\nEstado de salida: 0 bien, 1 fallo, 2 uso incorrecto.\n";
    return r;
}

Analisis analiza(const Sintaxis& s, const std::vector<std::string>& args) {
    Analisis a;
    std::string nombre = nombre_de(s);
    std::vector<char*> argv;
    argv.push_back(nombre.data());
    std::vector<std::string> copia = args;  // getopt_long permutes its argv
    for (auto& x : copia) argv.push_back(x.data());
    argv.push_back(nullptr);

    std::vector<option> largas;
    for (std::size_t i = 0; i < s.opciones.size(); ++i)
        largas.push_back({s.opciones[i].largo.c_str(),
                          s.opciones[i].valor.empty() ? no_argument : required_argument, nullptr,
                          base + static_cast<int>(i)});
    largas.push_back({"help", no_argument, nullptr, codigo_ayuda});
    largas.push_back({"version", no_argument, nullptr, codigo_version});
    largas.push_back({nullptr, 0, nullptr, 0});

    const int argc = static_cast<int>(argv.size()) - 1;
    optind = 0;  // a fresh scan: glibc re-initialises on 0
    opterr = 0;  // its messages are English; ours are told below
    auto termina = [&](int salida) {
        a.sigue = false;
        a.salida = salida;
        return a;
    };
    for (;;) {
        int indice = -1;
        int c = getopt_long(argc, argv.data(), ":h", largas.data(), &indice);
        if (c == -1) break;
        if (c == codigo_ayuda) {
            std::fputs(ayuda_de(s).c_str(), stdout);
            return termina(salida_bien);
        }
        if (c == codigo_version) {
            std::printf("%s\n", version_de(s.programa).c_str());
            return termina(salida_bien);
        }
        const char* palabra = argv[static_cast<std::size_t>(optind - 1)];
        if (c == ':') return termina(error_de_uso(s, std::string("falta el valor de ") + palabra));
        if (c == '?') {
            std::string cual = optopt ? std::string("-") + static_cast<char>(optopt) : palabra;
            return termina(error_de_uso(s, "opción desconocida " + cual));
        }
        const Opcion& o = s.opciones[static_cast<std::size_t>(c - base)];
        std::string error;
        if (!o.pon(optarg ? optarg : "", error))
            return termina(error_de_uso(s, error.empty() ? "valor no válido para --" + o.largo +
                                                               ": " + (optarg ? optarg : "")
                                                         : error));
    }
    for (int i = optind; i < argc; ++i)
        a.posicionales.emplace_back(argv[static_cast<std::size_t>(i)]);
    if (a.posicionales.size() < s.minimo)
        return termina(error_de_uso(
            s, s.posicionales.empty() ? "faltan argumentos" : "falta " + s.posicionales));
    if (a.posicionales.size() > s.maximo)
        return termina(error_de_uso(s, "sobra el argumento \"" + a.posicionales[s.maximo] + "\""));
    return a;
}

Opcion texto(const char* largo, const char* valor, std::string& destino, const char* ayuda) {
    return {largo, valor, ayuda, [&destino](const std::string& v, std::string&) {
                destino = v;
                return true;
            }};
}

Opcion bandera(const char* largo, bool& destino, const char* ayuda) {
    return {largo, "", ayuda, [&destino](const std::string&, std::string&) {
                destino = true;
                return true;
            }};
}

Opcion varios(const char* largo, const char* valor, std::vector<std::string>& destino,
              const char* ayuda) {
    return {largo, valor, ayuda, [&destino](const std::string& v, std::string&) {
                destino.push_back(v);
                return true;
            }};
}

Opcion una_de(const char* largo, const std::vector<std::string>& valores, std::string& destino,
              const char* ayuda) {
    std::string nombres;
    for (const auto& v : valores) nombres += (nombres.empty() ? "" : "|") + v;
    std::string l = largo;
    return {largo, nombres, ayuda,
            [&destino, valores, nombres, l](const std::string& v, std::string& error) {
                for (const auto& x : valores)
                    if (x == v) {
                        destino = v;
                        return true;
                    }
                error = "--" + l + " debe ser " + nombres + " (no \"" + v + "\")";
                return false;
            }};
}

Opcion carpeta(std::string& destino) {
    return texto("carpeta", "DIR", destino, "carpeta de la instalación (si no, la carpeta actual)");
}

}  // namespace tarvesk::cli
