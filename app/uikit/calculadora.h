#pragma once
// What the calculator does with each button: the expression, the shown
// result, and the plus and minus memories. The dialog only forwards buttons.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvesk {

// Where "=" keeps the expressions it evaluated, in the order evaluated.
class HistorialCalculos {
  public:
    virtual ~HistorialCalculos() = default;
    virtual void anade(const std::string& calculo) = 0;
    virtual std::vector<std::string> lista() = 0;
    // Every record removed and the table compacted.
    virtual void borra_todo() = 0;
};

class Calculadora {
  public:
    // `historial` may be null: "=" then stores nothing.
    explicit Calculadora(HistorialCalculos* historial, std::string patron = "999,999,999,999.99");

    const std::string& expresion() const { return expresion_; }
    const std::string& resultado() const { return resultado_; }  // in the display pattern
    double mas() const { return mas_; }
    double menos() const { return menos_; }
    // "MR" is highlighted while either memory holds something.
    bool mr_resaltado() const { return mas_ != 0 || menos_ != 0; }
    // The shown result as a number (what M+ and M- add).
    double valor_mostrado() const;

    void agrega(std::string_view caracteres);  // "0".."9", "00", ".", "+", "-", "*", "/"
    void borra();                              // "B" and Backspace
    void limpia();                             // "C"
    // "=": true when the expression was valid, stored and replaced by its value.
    bool igual();
    void m_mas();
    void m_menos();
    void mr();
    void mc();
    // A history row put back: it becomes the expression and is evaluated.
    void pon_expresion(std::string_view calculo);

  private:
    void recalcula();

    HistorialCalculos* historial_;
    std::string patron_;
    std::string expresion_;
    std::string resultado_;
    double mas_ = 0, menos_ = 0;
};

}  // namespace tarvesk
