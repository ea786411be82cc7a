#pragma once
// A command row: one printer step kept as data. Nothing in a row is ever
// parsed back or evaluated; `linea` is only a readable record of the step.
#include <string>
#include <vector>

namespace tarvesk {

enum class Paso {
    llamada,            // a bound operation with its text arguments
    preparar,           // the run's text buffer becomes 10000 blanks
    guardar_respuesta,  // what the last answer export returns goes into `archivo`
    guardar_buffer,     // the trimmed text buffer goes into `archivo`
};

struct Fila {
    Paso paso = Paso::llamada;
    std::string operacion;
    std::vector<std::string> argumentos;
    std::string archivo;  // plain file name in the working folder, for the storing steps
    std::string linea;    // readable record of the step
    std::string imprime;  // text for the paper strip; lines separated by CR
    std::string recibe;   // what the row was built from
};

// Rows of a call, with `linea` written as name("arg", "arg").
Fila llamada(std::string operacion, std::vector<std::string> argumentos, std::string imprime,
             std::string recibe);
// Rows of the buffer steps.
Fila preparar(std::string imprime, std::string recibe);
Fila guardar_respuesta(std::string archivo, std::string imprime, std::string recibe);
Fila guardar_buffer(std::string archivo, std::string imprime, std::string recibe);

// The step's name as the JSON output and the views name it.
const char* nombre_paso(Paso p);

// What translating leaves: the rows in order, and why a line yielded nothing
// when that was a refusal worth logging.
struct Lote {
    std::vector<Fila> filas;
    std::vector<std::string> notas;
};

// The size of the text buffer that report reads fill.
inline constexpr std::size_t largo_buffer = 10000;

}  // namespace tarvesk
