#pragma once
// One command-line parser for every order of tarvesk-cli (getopt_long under
// it): each order says which options it takes, and --help, --version, the
// usage message and the exit status of a usage error come from here.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace tarvesk::cli {

// Exit statuses of every order.
inline constexpr int salida_bien = 0;
inline constexpr int salida_fallo = 1;
inline constexpr int salida_uso = 2;

// One --option: with a value named `valor`, or a flag when `valor` is empty.
// `pon` takes the value (or "" for a flag); false refuses it as a usage error,
// with `error` as the reason when it has one.
struct Opcion {
    std::string largo;
    std::string valor;
    std::string ayuda;
    std::function<bool(const std::string& valor, std::string& error)> pon;
};

struct Sintaxis {
    std::string orden;         // "instalar"; "" for a program without orders
    std::string posicionales;  // "DIR", as the usage line shows them
    std::size_t minimo = 0;    // how many positional arguments it takes
    std::size_t maximo = 0;
    std::string descripcion;  // one line; more lines may follow for --help
    std::vector<Opcion> opciones;
    std::string programa = "tarvesk-cli";  // the program the order belongs to
};

struct Analisis {
    bool sigue = true;  // false: the order ends now with `salida`
    int salida = salida_bien;
    std::vector<std::string> posicionales;
};

// Parses `args` (the words after the order's name). --help and --version are
// answered on standard output (exit 0); a usage error is told on the error
// stream with the usage line (exit 2).
Analisis analiza(const Sintaxis& s, const std::vector<std::string>& args);

// Tells a usage error found after parsing (a bad positional argument) as
// analiza does; gives the exit status.
int error_de_uso(const Sintaxis& s, const std::string& motivo);

// The usage text of an order, as --help shows it.
std::string ayuda_de(const Sintaxis& s);

// Common kinds of options.
Opcion texto(const char* largo, const char* valor, std::string& destino, const char* ayuda);
Opcion bandera(const char* largo, bool& destino, const char* ayuda);
Opcion varios(const char* largo, const char* valor, std::vector<std::string>& destino,
              const char* ayuda);
// A value among fixed words (`si|no`, `pnp|factory|dornix`).
Opcion una_de(const char* largo, const std::vector<std::string>& valores, std::string& destino,
              const char* ayuda);
// --carpeta DIR: the installation folder, the current one when not given.
Opcion carpeta(std::string& destino);

// "tarvesk-cli 1.2.3", as every --version answers.
std::string version_de(const std::string& programa);

}  // namespace tarvesk::cli
