// Whole documents through the library and the simulator, over the serial
// port (a pty) and over TCP: the roll shows each receipt and the document
// numbers advance on the total. Then the printer's refusals of commands out
// of place.
#include <gtest/gtest.h>

#include <sstream>

#include "banco.h"
#include "tcp_banco.h"

namespace {

using prueba::Texto;

// Data field i of the status "N" answer, read as the application reads it.
std::string campo_estado(size_t i) {
    char n[] = "N";
    if (std::string(PFestatus(n)).rfind("OK,", 0) != 0) return "?";
    std::vector<std::string> partes;
    std::istringstream in(PFultimo());
    for (std::string x; std::getline(in, x, ',');) partes.push_back(x);
    return i + 3 < partes.size() ? partes[i + 3] : "?";
}
std::string ultima_factura() {
    return campo_estado(4);
}
std::string ultima_nota() {
    return campo_estado(0);
}

const char* renglon(const char* d, const char* q, const char* p, const char* t) {
    Texto a(d), b(q), c(p), e(t);
    return PFrenglon(a, b, c, e);
}

template <class B>
class Documento : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_STREQ(b.abre(), "OK"); }
    B b;
};

using Bancos = ::testing::Types<prueba::Banco, prueba::BancoTcp>;
class NombreBanco {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, prueba::Banco> ? "Serie" : "Tcp";
    }
};
TYPED_TEST_SUITE(Documento, Bancos, NombreBanco);

TYPED_TEST(Documento, FacturaYNotaDeCreditoEnElRollo) {
    Texto encabezado("MI TIENDA,AV PRINCIPAL"), pie("GRACIAS POR SU COMPRA");
    ASSERT_STREQ(PFconfencabezado(encabezado), "OK");
    ASSERT_STREQ(PFconfpiepagina(pie), "OK");
    ASSERT_EQ(ultima_factura(), "00000000");

    Texto nombre("Jos\xE9 P\xE9rez"), rif("V-12345678-9");
    EXPECT_STREQ(PFabrefiscal(nombre, rif), "OK");
    EXPECT_STREQ(renglon("Caf\xE9", "2.000", "10.50", "1"), "OK");
    EXPECT_STREQ(renglon("Pan", "1.000", "5.00", "0"), "OK");
    Texto comentario("Cliente frecuente");
    EXPECT_STREQ(PFTfiscal(comentario), "OK");
    EXPECT_STREQ(PFsubtotal(), "OK,2,0000,2936") << "26.00 and 16 % on 21.00";
    Texto divisas("10");  // whole bolivars
    EXPECT_STREQ(PFpagoImpuesto(divisas), "OK");
    EXPECT_STREQ(PFtotal(), "OK");
    EXPECT_EQ(ultima_factura(), "00000001");

    Texto n2("Jos\xE9 P\xE9rez"), r2("V-12345678-9"), fac("00000001"), reg("DNX0000123"),
        fecha("261222"), hora("0315");
    EXPECT_STREQ(PFDevolucion(n2, r2, fac, reg, fecha, hora), "OK");
    EXPECT_STREQ(renglon("Caf\xE9", "1.000", "10.50", "1"), "OK");
    EXPECT_STREQ(PFtotal(), "OK");
    EXPECT_EQ(ultima_nota(), "00000001");
    EXPECT_EQ(ultima_factura(), "00000001") << "a credit note has its own numbers";

    Texto n3("Ana"), r3("V-1");
    EXPECT_STREQ(PFabrefiscal(n3, r3), "OK");
    EXPECT_STREQ(renglon("Pan", "3.000", "5.00", "2"), "OK");
    EXPECT_STREQ(PFtotal(), "OK");
    EXPECT_EQ(ultima_factura(), "00000002");
    EXPECT_EQ(campo_estado(2), "2") << "invoices of the day";

    EXPECT_STREQ(PFrepz(), "OK") << "the day closes with its documents";

    const std::string rollo = this->b.carpeta.lee("rollo.txt");
    const std::string factura[] = {
        "MI TIENDA",
        "AV PRINCIPAL",
        "RIF J-31234567-8",
        "FACTURA",
        "RAZON SOCIAL: Jos_ P_rez",
        "RIF/C.I.: V-12345678-9",
        "----------------------------------------",
        "2.000 x 10.50",
        "Caf_ (G)                           21.00",
        "1.000 x 5.00",
        "Pan (E)                             5.00",
        "Cliente frecuente",
        "SUBTOTAL                           29.36",
        "PAGO EN DIVISAS                    10.00",
        "IGTF (3.00%)                        0.30",
        "----------------------------------------",
        "BI E 0.00%                          5.00",
        "IVA E 0.00%                         0.00",
        "BI G 16.00%                        21.00",
        "IVA G 16.00%                        3.36",
        "TOTAL                              29.36",
        "IGTF (3.00%)                        0.30",
        "TOTAL A PAGAR                      29.66",
        "----------------------------------------",
        "FACTURA No 00000001",
    };
    std::string esperado;
    for (const auto& l : factura) esperado += l + "\n";
    EXPECT_NE(rollo.find(esperado), std::string::npos) << rollo;
    const auto despues = rollo.find(esperado) + esperado.size();
    EXPECT_EQ(rollo.find("GRACIAS POR SU COMPRA\nREGISTRO DNX0000123\n", despues),
              rollo.find("GRACIAS POR SU COMPRA\n", despues))
        << "the footer closes the receipt";
    for (const char* l :
         {"NOTA DE CREDITO\n", "FACTURA AFECTADA: 00000001\n", "REGISTRO: DNX0000123\n",
          "FECHA FACTURA: 22/12/26 03:15\n", "NOTA DE CREDITO No 00000001\n",
          "FACTURA No 00000002\n", "BI R 8.00%                         15.00\n", "FAC BI G 21.00\n",
          "NC BI G 10.50\n", "FAC IGTF 0.30\n"})
        EXPECT_NE(rollo.find(l), std::string::npos) << l << rollo;
}

// The printer refuses what does not fit the document it has open.
class Rechazos : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_STREQ(b.abre(), "OK"); }
    const char* abre() {
        Texto n("Ana"), r("V-1");
        return PFabrefiscal(n, r);
    }
    prueba::BancoTcp b;
};

TEST_F(Rechazos, FueraDeLugar) {
    Texto c("Nota");
    EXPECT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "ER,05") << "no document open";
    EXPECT_STREQ(PFTfiscal(c), "ER,05");
    EXPECT_STREQ(PFtotal(), "ER,05");
    EXPECT_STREQ(PFsubtotal(), "ER,05");
    EXPECT_STREQ(PFcanceladocRG(), "ER,05");

    ASSERT_STREQ(abre(), "OK");
    EXPECT_STREQ(abre(), "ER,05") << "a second opening";
    EXPECT_STREQ(PFtotal(), "ER,05") << "a total with no item";
    EXPECT_STREQ(PFrepz(), "ER,05") << "no Z with a document open";
    ASSERT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "OK");
    Texto monto("10.00");
    ASSERT_STREQ(PFpagoMonto(monto), "OK");
    EXPECT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "ER,05") << "no item after a payment";
    EXPECT_STREQ(PFtotal(), "OK");
    EXPECT_EQ(ultima_factura(), "00000001");
}

TEST_F(Rechazos, AnularNoGastaNumero) {
    ASSERT_STREQ(abre(), "OK");
    ASSERT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "OK");
    Texto c("C");
    EXPECT_STREQ(PFCancelaDoc(c), "OK");
    EXPECT_EQ(ultima_factura(), "00000000");
    EXPECT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "ER,05") << "the document is gone";
    ASSERT_STREQ(abre(), "OK");
    ASSERT_STREQ(renglon("Pan", "1.000", "5.00", "1"), "OK");
    ASSERT_STREQ(PFtotal(), "OK");
    EXPECT_EQ(ultima_factura(), "00000001");
    const std::string rollo = b.carpeta.lee("rollo.txt");
    EXPECT_NE(rollo.find("*** FACTURA ANULADA ***"), std::string::npos) << rollo;
}

TEST_F(Rechazos, CamposQueLaImpresoraNoAcepta) {
    Texto n(""), r(""), f("1"), m("DNX"), d("261222"), h("0315");
    EXPECT_STREQ(PFDevolucion(n, r, f, m, d, h), "ER,04") << "a credit note names its invoice";
    ASSERT_STREQ(abre(), "OK");
    EXPECT_STREQ(renglon("Pan", "1.000", "5.00", "7"), "ER,04") << "unknown tax code";
    EXPECT_STREQ(renglon("Pan", "-1.000", "5.00", "1"), "ER,04") << "returning more than sold";
    ASSERT_STREQ(renglon("Pan", "2.000", "5.00", "1"), "OK");
    Texto porc("50.00"), cod("1"), txt("MITAD");
    EXPECT_STREQ(PFdescuentoporc(porc, cod, txt), "OK");
    EXPECT_STREQ(PFsubtotal(), "OK,2,0000,580") << "5.00 and 16 %";
    Texto negativo("-5.00"), cod2("1"), txt2("X");
    EXPECT_STREQ(PFdescuentomonto(negativo, cod2, txt2), "ER,04");
}

}  // namespace
