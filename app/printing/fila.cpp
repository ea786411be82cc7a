#include "printing/fila.h"

#include <utility>

namespace tarvesk {

namespace {

std::string entre_comillas(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

Fila llamada(std::string operacion, std::vector<std::string> argumentos, std::string imprime,
             std::string recibe) {
    std::size_t largo = operacion.size() + 2;
    for (const auto& a : argumentos) largo += a.size() + 4;
    std::string linea;
    linea.reserve(largo);
    linea += operacion;
    linea += '(';
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        if (i) linea += ", ";
        linea += '"';
        linea += argumentos[i];
        linea += '"';
    }
    linea += ')';
    return {Paso::llamada,    std::move(operacion), std::move(argumentos), "",
            std::move(linea), std::move(imprime),   std::move(recibe)};
}

Fila preparar(std::string imprime, std::string recibe) {
    return {Paso::preparar,
            "",
            {},
            "",
            "buffer = " + std::to_string(largo_buffer) + " blancos",
            std::move(imprime),
            std::move(recibe)};
}

Fila guardar_respuesta(std::string archivo, std::string imprime, std::string recibe) {
    constexpr std::string_view guarda = "guarda ultimo() en \"";
    std::string linea;
    linea.reserve(guarda.size() + archivo.size() + 1);
    linea.append(guarda).append(archivo) += '"';
    std::vector<std::string> argumentos(1, archivo);
    return {Paso::guardar_respuesta, "",
            std::move(argumentos),   std::move(archivo),
            std::move(linea),        std::move(imprime),
            std::move(recibe)};
}

Fila guardar_buffer(std::string archivo, std::string imprime, std::string recibe) {
    std::string linea = "guarda buffer en " + entre_comillas(archivo);
    return {Paso::guardar_buffer, "", {archivo}, archivo, std::move(linea), std::move(imprime),
            std::move(recibe)};
}

const char* nombre_paso(Paso p) {
    switch (p) {
        case Paso::llamada:
            return "llamada";
        case Paso::preparar:
            return "preparar";
        case Paso::guardar_respuesta:
            return "guardar_respuesta";
        case Paso::guardar_buffer:
            return "guardar_buffer";
    }
    return "";
}

}  // namespace tarvesk
