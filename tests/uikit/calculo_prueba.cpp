#include "uikit/calculo.h"

#include <gtest/gtest.h>

#include "uikit/calculadora.h"

namespace tarvesk {
namespace {

TEST(Evalua, ExpresionesValidas) {
    struct Caso {
        const char* expr;
        double valor;
    } casos[] = {
        {"12+3", 15},      {"2+3*4", 14},    {"10-4-3", 3},     {"8/4/2", 1},
        {"-3", -3},        {"2*-3", -6},     {"--2", 2},        {"1.5+.5", 2},
        {"7.", 7},         {"007", 7},       {"  15.00+3", 18}, {"1/3*3", 1},
        {"10-2*3+8/4", 6}, {"0.1+0.2", 0.3}, {"-2*-2", 4},      {"00", 0},
    };
    for (const auto& c : casos) {
        auto v = evalua(c.expr);
        ASSERT_TRUE(v) << c.expr;
        EXPECT_NEAR(*v, c.valor, 1e-12) << c.expr;
    }
}

TEST(Evalua, ExpresionesQueNoValen) {
    for (const char* e : {"", " ", "12+", "+3", "*2", "1..2", "1.2.3", ".", "2/0", "4/(2)", "1e3",
                          "3%", "2**3", "1 2", "abc", "2/-0"})
        EXPECT_FALSE(evalua(e)) << '"' << e << '"';
}

TEST(ConPatron, Formatos) {
    const std::string p = "999,999,999,999.99";
    struct Caso {
        double v;
        const char* texto;
    } casos[] = {
        {15, "15.00"},
        {0, "0.00"},
        {1234.5, "1,234.50"},
        {-1234567.891, "-1,234,567.89"},
        {999999999999.99, "999,999,999,999.99"},
        {-0.001, "0.00"},
        {0.005, "0.01"},
    };
    for (const auto& c : casos) {
        std::string r = con_patron(c.v, p);
        EXPECT_EQ(r.size(), p.size()) << r;
        EXPECT_EQ(r.substr(r.find_first_not_of(' ')), c.texto);
    }
    // Beyond the pattern: stars, which read back as 0.
    EXPECT_EQ(con_patron(1e12, p), "***,***,***,***.**");
    EXPECT_EQ(con_patron(-999999999999.0, p), "***,***,***,***.**");
    EXPECT_EQ(valor_de_patron(con_patron(1e15, p)), 0);
}

TEST(ValorDePatron, LeeLoMostrado) {
    EXPECT_DOUBLE_EQ(valor_de_patron("          1,234.50"), 1234.5);
    EXPECT_DOUBLE_EQ(valor_de_patron("            -15.00"), -15);
    EXPECT_EQ(valor_de_patron(""), 0);
}

class HistorialPrueba : public HistorialCalculos {
  public:
    std::vector<std::string> filas;
    void anade(const std::string& c) override { filas.push_back(c); }
    std::vector<std::string> lista() override { return filas; }
    void borra_todo() override { filas.clear(); }
};

std::string sin_blancos(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a);
}

TEST(Calculadora, TeclasYIgual) {
    HistorialPrueba h;
    Calculadora c(&h);
    for (const char* t : {"1", "2", "+"}) c.agrega(t);
    EXPECT_EQ(sin_blancos(c.resultado()), "12.00");  // "12+" leaves the last valid value
    c.agrega("3");
    EXPECT_EQ(sin_blancos(c.resultado()), "15.00");

    ASSERT_TRUE(c.igual());
    EXPECT_EQ(h.filas, std::vector<std::string>{"12+3"});
    EXPECT_EQ(c.expresion(), "           15.00");
    EXPECT_EQ(c.expresion().size(), 16u);

    // Further keys continue from the value.
    c.agrega("*2");
    EXPECT_EQ(sin_blancos(c.resultado()), "30.00");
}

TEST(Calculadora, IgualSobreExpresionIncompletaNoCambiaNada) {
    HistorialPrueba h;
    Calculadora c(&h);
    c.agrega("12+");
    std::string antes = c.resultado();
    EXPECT_FALSE(c.igual());
    EXPECT_EQ(c.expresion(), "12+");
    EXPECT_EQ(c.resultado(), antes);
    EXPECT_TRUE(h.filas.empty());
}

TEST(Calculadora, BorrarYLimpiar) {
    Calculadora c(nullptr);
    c.agrega("45");
    c.borra();
    EXPECT_EQ(c.expresion(), "4");
    EXPECT_EQ(sin_blancos(c.resultado()), "4.00");
    c.borra();
    c.borra();  // on an empty expression: nothing to remove
    EXPECT_EQ(c.expresion(), "");
    EXPECT_EQ(sin_blancos(c.resultado()), "0.00");
    c.agrega("9*9");
    c.limpia();
    EXPECT_EQ(c.expresion(), "");
    EXPECT_EQ(sin_blancos(c.resultado()), "0.00");
}

TEST(Calculadora, Memorias) {
    Calculadora c(nullptr);
    c.limpia();
    c.m_mas();  // the empty result is 0
    EXPECT_EQ(c.mas(), 0);
    EXPECT_FALSE(c.mr_resaltado());

    c.agrega("1,5");  // not valid: the result stays at 0
    c.limpia();
    c.agrega("100");
    c.m_mas();
    c.m_mas();
    c.limpia();
    c.agrega("30.25");
    c.m_menos();
    EXPECT_DOUBLE_EQ(c.mas(), 200);
    EXPECT_DOUBLE_EQ(c.menos(), 30.25);
    EXPECT_TRUE(c.mr_resaltado());

    c.mr();
    EXPECT_EQ(sin_blancos(c.resultado()), "169.75");
    EXPECT_EQ(c.expresion(), "30.25");  // MR shows, it does not type
    c.mc();
    EXPECT_FALSE(c.mr_resaltado());
    EXPECT_EQ(sin_blancos(c.resultado()), "30.25");
}

TEST(Calculadora, DivisionPorCeroNoSeGuarda) {
    HistorialPrueba h;
    Calculadora c(&h);
    c.agrega("8/2");
    c.agrega("-2");
    c.agrega("/0");
    EXPECT_EQ(sin_blancos(c.resultado()), "2.00");
    EXPECT_FALSE(c.igual());
    EXPECT_TRUE(h.filas.empty());
}

TEST(Calculadora, FilaDelHistorialVuelve) {
    Calculadora c(nullptr);
    c.agrega("5");
    c.pon_expresion("  100/8  ");
    EXPECT_EQ(c.expresion(), "100/8");
    EXPECT_EQ(sin_blancos(c.resultado()), "12.50");
}

}  // namespace
}  // namespace tarvesk
