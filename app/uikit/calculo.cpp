#include "calculo.h"

#include <charconv>
#include <cmath>

#include "comun/texto.h"

namespace tarvesk {

namespace {

// Recursive descent over the expression; every routine leaves `p` after what
// it read, and reports no value on the first fault.
class Lector {
  public:
    explicit Lector(std::string_view s) : s_(s) {}

    std::optional<double> todo() {
        auto v = suma();
        blancos();
        if (!v || p_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    std::string_view s_;
    size_t p_ = 0;

    void blancos() {
        while (p_ < s_.size() && s_[p_] == ' ') ++p_;
    }
    bool toma(char c) {
        blancos();
        if (p_ < s_.size() && s_[p_] == c) {
            ++p_;
            return true;
        }
        return false;
    }

    std::optional<double> suma() {
        auto v = producto();
        while (v) {
            if (toma('+')) {
                auto d = producto();
                if (!d) return std::nullopt;
                *v += *d;
            } else if (toma('-')) {
                auto d = producto();
                if (!d) return std::nullopt;
                *v -= *d;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> producto() {
        auto v = signo();
        while (v) {
            if (toma('*')) {
                auto d = signo();
                if (!d) return std::nullopt;
                *v *= *d;
            } else if (toma('/')) {
                auto d = signo();
                if (!d || *d == 0) return std::nullopt;
                *v /= *d;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> signo() {
        if (toma('-')) {
            auto v = signo();
            if (v) *v = -*v;
            return v;
        }
        return numero();
    }

    // Digits with at most one point: "12", "12.5", ".5" and "12." are numbers.
    std::optional<double> numero() {
        blancos();
        size_t ini = p_, digitos = 0;
        bool punto = false;
        for (; p_ < s_.size(); ++p_) {
            char c = s_[p_];
            if (c >= '0' && c <= '9') {
                ++digitos;
            } else if (c == '.' && !punto) {
                punto = true;
            } else {
                break;
            }
        }
        if (digitos == 0) return std::nullopt;
        std::string t(s_.substr(ini, p_ - ini));
        if (t.back() == '.') t.pop_back();
        if (t.front() == '.') t.insert(t.begin(), '0');
        double v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
        return v;
    }
};

}  // namespace

std::optional<double> evalua(std::string_view expresion) {
    auto v = Lector(expresion).todo();
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::string con_patron(double valor, std::string_view patron) {
    size_t punto = patron.find('.');
    size_t decimales = punto == std::string_view::npos ? 0 : patron.size() - punto - 1;
    std::string_view entera = patron.substr(0, punto);
    size_t huecos = 0;
    for (char c : entera) huecos += c == '9';

    std::string cifra = con_decimales(std::fabs(valor), static_cast<int>(decimales));
    bool negativo = valor < 0 && cifra.find_first_not_of("0.") != std::string::npos;
    std::string digitos = cifra.substr(0, cifra.find('.'));
    std::string resto = decimales ? cifra.substr(cifra.find('.')) : "";

    // Fill the integer positions from the right; separators only between digits.
    std::string r;
    size_t usados = 0;
    for (size_t i = entera.size(); i-- > 0 && usados < digitos.size();) {
        if (entera[i] == '9') {
            r.insert(r.begin(), digitos[digitos.size() - 1 - usados]);
            ++usados;
        } else {
            r.insert(r.begin(), entera[i]);
        }
    }
    if (negativo) r.insert(r.begin(), '-');
    r += resto;
    if (usados < digitos.size() || digitos.size() > huecos || r.size() > patron.size()) {
        std::string estrellas(patron);
        for (auto& c : estrellas)
            if (c == '9') c = '*';
        return estrellas;
    }
    return std::string(patron.size() - r.size(), ' ') + r;
}

double valor_de_patron(std::string_view texto) {
    std::string t;
    for (char c : texto)
        if (c != '.' && c != ',') t += c;
    auto v = lee_numero(t);
    return v ? *v / 100 : 0;
}

}  // namespace tarvesk
