#pragma once
// Reading the stand-in printers' journals in tests: one call a line, as
// {"lib":..,"op":..,"args":[..],"res":..,"status":..,"error":..,"buffer":..,"pid":..}.
// Texts come back as the Windows-1252 bytes the library was given.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "comun/texto.h"

namespace tarvesk::prueba {

struct Llamada {
    std::string lib, op;
    std::vector<std::string> args;
    std::string res;  // a text result, or an integer result written in digits
    long long status = -1, error = -1, buffer = -1, pid = 0;
    long long us = -1;  // the stand-in's own time for the call, where it says
};

namespace detalle {

// A JSON string at `i` (on its opening quote); `i` ends past the closing one.
inline std::string cadena(const std::string& l, size_t& i) {
    std::string s;
    for (++i; i < l.size() && l[i] != '"'; ++i) {
        if (l[i] != '\\') {
            s += l[i];
            continue;
        }
        char c = l[++i];
        if (c == 'u') {
            // The stand-ins escape only control bytes this way.
            s += static_cast<char>(std::strtoul(l.substr(i + 1, 4).c_str(), nullptr, 16));
            i += 4;
        } else {
            s += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        }
    }
    ++i;
    return cp1252_de_utf8(s);
}

}  // namespace detalle

inline Llamada lee_llamada(const std::string& l) {
    Llamada r;
    for (size_t i = 1; i < l.size() && l[i] == '"';) {
        std::string clave = detalle::cadena(l, i);
        ++i;  // ':'
        if (l[i] == '[') {
            for (++i; l[i] == '"';) {
                r.args.push_back(detalle::cadena(l, i));
                if (l[i] == ',') ++i;
            }
            ++i;  // ']'
        } else if (l[i] == '"') {
            std::string v = detalle::cadena(l, i);
            if (clave == "lib")
                r.lib = v;
            else if (clave == "op")
                r.op = v;
            else if (clave == "res")
                r.res = v;
        } else {
            size_t fin = l.find_first_of(",}", i);
            std::string v = l.substr(i, fin - i);
            long long n = std::strtoll(v.c_str(), nullptr, 10);
            if (clave == "res")
                r.res = v;
            else if (clave == "status")
                r.status = n;
            else if (clave == "error")
                r.error = n;
            else if (clave == "buffer")
                r.buffer = n;
            else if (clave == "pid")
                r.pid = n;
            else if (clave == "us")
                r.us = n;
            i = fin;
        }
        if (i < l.size() && l[i] == ',') ++i;
    }
    return r;
}

inline std::vector<Llamada> lee_diario(const std::filesystem::path& ruta) {
    std::vector<Llamada> r;
    std::ifstream in(ruta);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) r.push_back(lee_llamada(l));
    return r;
}

// A call as `op(arg,arg)=res`, for comparing whole sequences.
inline std::string resumen(const Llamada& c) {
    std::string s = c.op + "(";
    for (size_t i = 0; i < c.args.size(); ++i) s += (i ? "," : "") + c.args[i];
    return s + ")=" + c.res;
}

inline std::vector<std::string> resumenes(const std::filesystem::path& ruta) {
    std::vector<std::string> r;
    for (const auto& c : lee_diario(ruta)) r.push_back(resumen(c));
    return r;
}

}  // namespace tarvesk::prueba
