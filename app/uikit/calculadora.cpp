#include "calculadora.h"

#include "calculo.h"
#include "comun/texto.h"

namespace tarvesk {

Calculadora::Calculadora(HistorialCalculos* historial, std::string patron)
    : historial_(historial), patron_(std::move(patron)), resultado_(con_patron(0, patron_)) {}

double Calculadora::valor_mostrado() const {
    return valor_de_patron(resultado_);
}

// After every key but "=", "MR" and "Copiar Total": a valid expression shows
// its value, an empty one 0, and a half-typed one leaves the result alone.
void Calculadora::recalcula() {
    if (recorta(expresion_).empty()) {
        resultado_ = con_patron(0, patron_);
    } else if (auto v = evalua(expresion_)) {
        resultado_ = con_patron(*v, patron_);
    }
}

void Calculadora::agrega(std::string_view caracteres) {
    expresion_ += caracteres;
    recalcula();
}

void Calculadora::borra() {
    if (!expresion_.empty()) expresion_.pop_back();
    recalcula();
}

void Calculadora::limpia() {
    expresion_.clear();
    resultado_.clear();
    recalcula();
}

bool Calculadora::igual() {
    auto v = evalua(expresion_);
    if (!v) return false;
    if (historial_) historial_->anade(expresion_);
    std::string valor = con_decimales(*v, 2);
    if (valor.size() < 16) valor.insert(0, 16 - valor.size(), ' ');
    expresion_ = valor;
    recalcula();
    return true;
}

void Calculadora::m_mas() {
    mas_ += valor_mostrado();
    recalcula();
}

void Calculadora::m_menos() {
    menos_ += valor_mostrado();
    recalcula();
}

void Calculadora::mr() {
    resultado_ = con_patron(mas_ - menos_, patron_);
}

void Calculadora::mc() {
    mas_ = menos_ = 0;
    recalcula();
}

void Calculadora::pon_expresion(std::string_view calculo) {
    expresion_ = recorta(calculo);
    recalcula();
}

}  // namespace tarvesk
