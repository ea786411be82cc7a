// The deadline every wait of the transports is counted against.
#include <gtest/gtest.h>

#include <limits>

#include "driver/plazo.h"

namespace {

TEST(Plazo, ElMasCercanoDeVariosMomentos) {
    struct Caso {
        const char* nombre;
        int64_t ahora;
        int64_t dentro;  // -1: not given
        int64_t hasta;   // -1: not given
        int64_t fin;
        int resta;
        bool vencido;
    } casos[] = {
        {"the next poll comes first", 1000, 250, 5000, 1250, 250, false},
        {"the budget ends before the poll", 4900, 250, 5000, 5000, 100, false},
        {"the budget is already spent", 5200, 250, 5000, 5000, 0, true},
        {"a deadline of exactly now", 5000, 250, 5000, 5000, 0, true},
        {"no pause at all", 7, 0, -1, 7, 0, true},
        {"only an absolute moment", 10, -1, 60010, 60010, 60000, false},
    };
    for (const auto& c : casos) {
        dn::Plazo p(c.ahora);
        if (c.dentro >= 0) p.dentro(c.dentro);
        if (c.hasta >= 0) p.hasta(c.hasta);
        EXPECT_EQ(p.fin(), c.fin) << c.nombre;
        EXPECT_EQ(p.resta(), c.resta) << c.nombre;
        EXPECT_EQ(p.vencido(), c.vencido) << c.nombre;
    }
}

TEST(Plazo, LoQueRestaCabeEnUnEntero) {
    EXPECT_EQ(dn::Plazo(0).resta(), std::numeric_limits<int>::max()) << "unbounded";
    EXPECT_EQ(dn::Plazo::sResta(0, int64_t(1) << 40), std::numeric_limits<int>::max());
    EXPECT_EQ(dn::Plazo::sResta(-5, 5), 10);
    EXPECT_EQ(dn::Plazo::sResta(9, 5), 0);
}

TEST(Plazo, PasadoCuentaDesdeUnMomento) {
    EXPECT_FALSE(dn::sPasado(1000, 250, 1249));
    EXPECT_TRUE(dn::sPasado(1000, 250, 1250));
    EXPECT_TRUE(dn::sPasado(1000, 0, 1000));
}

}  // namespace
