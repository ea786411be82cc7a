#include "trama.h"

namespace dornix {

namespace {

// "%04X": at least four digits.
std::string hex4(unsigned v) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (; v || s.size() < 4; v >>= 4) s.insert(s.begin(), d[v & 0xF]);
    return s;
}

}  // namespace

std::string suma_trama(const std::string& desde_stx) {
    unsigned suma = 0;
    for (char c : desde_stx) {
        if (c == ETX) break;
        suma += static_cast<unsigned char>(c);
    }
    return hex4(suma + 3);
}

std::optional<Peticion> LectorTramas::agrega(char b) {
    switch (fase_) {
        case Fase::fuera:
            if (b == STX) {
                t_.assign(1, b);
                fase_ = Fase::cuerpo;
            }
            return std::nullopt;
        case Fase::cuerpo:
            t_ += b;
            if (b == ETX) {
                fase_ = Fase::suma;
                suma_ = 0;
                // Four checksum characters, five once the sum passes 0xFFFF.
                cifras_ = int(suma_trama(t_).size());
            } else if (t_.size() > 500) {
                fase_ = Fase::fuera;  // no ETX within a request buffer: not a frame
            }
            return std::nullopt;
        case Fase::suma:
            t_ += b;
            if (++suma_ < cifras_) return std::nullopt;
            fase_ = Fase::fuera;
            Peticion p;
            p.crudo = t_;
            p.secuencia = t_.size() > 1 ? uint8_t(t_[1]) : 0;
            const size_t etx = t_.size() - size_t(cifras_) - 1;
            p.carga = etx > 2 ? t_.substr(2, etx - 2) : std::string();
            p.suma_ok = t_.substr(etx + 1) == suma_trama(t_);
            return p;
    }
    return std::nullopt;
}

Orden separa(const std::string& carga) {
    Orden o;
    if (carga.empty()) return o;
    o.codigo = static_cast<unsigned char>(carga[0]);
    size_t i = 1;
    while (i < carga.size() && carga[i] == FS) {
        const size_t fin = carga.find(FS, i + 1);
        o.campos.push_back(
            carga.substr(i + 1, fin == std::string::npos ? std::string::npos : fin - i - 1));
        if (fin == std::string::npos) break;
        i = fin;
    }
    return o;
}

std::string arma_respuesta(uint8_t secuencia, unsigned char codigo, uint16_t estado1,
                           uint16_t estado2, const std::vector<std::string>& campos) {
    std::string r;
    r += STX;
    r += char(secuencia);
    // Control bytes never stand where the library looks for STX and ETX.
    r += (codigo == uint8_t(STX) || codigo == uint8_t(ETX)) ? '?' : char(codigo);
    r += FS;
    r += hex4(estado1);
    r += FS;
    r += hex4(estado2);
    for (const auto& c : campos) {
        r += FS;
        r += c;
    }
    r += ETX;
    r += suma_trama(r);
    return r;
}

}  // namespace dornix
