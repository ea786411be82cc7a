// Fiscal document commands: the payload each export sends, byte for byte,
// and the checks that refuse before anything is sent. A bare printer on
// 127.0.0.1 answers OK to everything, so only the library judges here.
#include <gtest/gtest.h>

#include <cstring>

#include "driver/estado.h"
#include "tcp_banco.h"

namespace {

using prueba::BancoTcp;
using prueba::Texto;

const std::string FS = "\x1C";
const std::string DEL = "\x7F";

// The bare printer: OK with one data field, 1250.
BancoTcp::Respondedor ok_1250() {
    return [](const dornix::Peticion& p, int) {
        const auto o = dornix::separa(p.carga);
        return std::vector<dornix::Trozo>{
            {0, prueba::respuesta_ok(p.secuencia, o.codigo, {"1250"})}};
    };
}

class Fiscal : public ::testing::Test {
  protected:
    void SetUp() override {
        b.responder = ok_1250();
        ASSERT_STREQ(b.abre(), "OK");
    }
    BancoTcp b;
};

struct Caso {
    const char* nombre;
    std::function<const char*()> llamada;
    const char* resultado;
    std::string carga;  // empty: nothing may be sent
};

void comprueba(BancoTcp& b, const Caso& c) {
    SCOPED_TRACE(c.nombre);
    const size_t antes = b.peticiones().size();
    const uint8_t secuencia = dn::estado.secuencia;
    char ultima[dn::kTam];
    std::memcpy(ultima, dn::estado.ultima, sizeof ultima);
    testing::internal::CaptureStdout();
    const std::string r = c.llamada();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r, c.resultado);
    const auto p = b.peticiones();
    if (c.carga.empty()) {
        EXPECT_EQ(p.size(), antes) << "a refused check sends nothing";
        EXPECT_EQ(dn::estado.secuencia, secuencia) << "and changes no state";
        EXPECT_EQ(std::memcmp(ultima, dn::estado.ultima, sizeof ultima), 0);
    } else {
        ASSERT_EQ(p.size(), antes + 1);
        EXPECT_EQ(p.back().carga, c.carga);
        EXPECT_TRUE(p.back().suma_ok);
    }
}

// Each lambda owns its argument texts, as a host passes copies.
#define LLAMA(...) [] { return __VA_ARGS__; }

const char* renglon(const char* d, const char* q, const char* p, const char* t) {
    Texto a(d), b(q), c(p), e(t);
    return PFrenglon(a, b, c, e);
}

TEST_F(Fiscal, Renglon) {
    const Caso casos[] = {
        {"Cafe 2.000 10.50 1", LLAMA(renglon("Caf\xE9", "2.000", "10.50", "1")), "OK",
         "B" + FS + "Caf_" + FS + "0002000" + FS + "0000001050" + FS + "0001" + FS + "M"},
        {"cantidad negativa", LLAMA(renglon("Vuelto", "-1.000", "10.50", "2")), "OK",
         "B" + FS + "Vuelto" + FS + "0001000" + FS + "0000001050" + FS + "0002" + FS + "m"},
        {"precio de diez cifras", LLAMA(renglon("A", "1.000", "12345678.90", "1")), "OK",
         "B" + FS + "A" + FS + "0001000" + FS + "1234567890" + FS + "0001" + FS + "M"},
        {"precio mayor", LLAMA(renglon("A", "1.000", "123456789012.34", "1")), "OK",
         "B" + FS + "A" + FS + "0001000" + FS + "12345678901234" + FS + "0001" + FS + "M"},
        {"cantidad cero", LLAMA(renglon("A", "0.000", "10.50", "1")), "ER,PD", ""},
        {"cantidad sin punto", LLAMA(renglon("A", "2", "10.50", "1")), "ER,FCI", ""},
        {"cantidad con dos decimales", LLAMA(renglon("A", "1.50", "10.50", "1")), "ER,FCI", ""},
        {"precio con un decimal", LLAMA(renglon("A", "1.000", "10.5", "1")), "ER,FMI", ""},
        {"precio negativo", LLAMA(renglon("A", "1.000", "-10.50", "1")), "ER,PD", ""},
        {"precio cero", LLAMA(renglon("A", "1.000", "0.00", "1")), "ER,PD", ""},
        {"impuesto vacio", LLAMA(renglon("A", "1.000", "10.50", "")), "ER,PD", ""},
        {"impuesto con letra", LLAMA(renglon("A", "1.000", "10.50", "G")), "ER,PD", ""},
        // Beyond the integers of the fields: refused rather than sent as another value.
        {"cantidad fuera de 32 bits", LLAMA(renglon("A", "2147483.648", "1.00", "1")), "ER,FCI",
         ""},
        {"cantidad en el borde", LLAMA(renglon("A", "2147483.647", "1.00", "1")), "OK",
         "B" + FS + "A" + FS + "2147483647" + FS + "0000000100" + FS + "0001" + FS + "M"},
        {"precio fuera de 64 bits", LLAMA(renglon("A", "1.000", "92233720368547758.08", "1")),
         "ER,FMI", ""},
    };
    for (const auto& c : casos) comprueba(b, c);
}

TEST_F(Fiscal, RenglonReescribeSusTextos) {
    Texto d("Caf\xE9"), q("-2.000"), p("10.50"), t("1");
    ASSERT_STREQ(PFrenglon(d, q, p, t), "OK");
    EXPECT_EQ(d.str(), "Caf_");
    EXPECT_EQ(q.str(), "2000");
    EXPECT_EQ(p.str(), "1050");
    // A check that fails after the quantity's has still removed its point.
    Texto d2("A"), q2("1.000"), p2("1.5"), t2("1");
    ASSERT_STREQ(PFrenglon(d2, q2, p2, t2), "ER,FMI");
    EXPECT_EQ(q2.str(), "1000");
    EXPECT_EQ(p2.str(), "1.5");
}

const char* abre(const char* n, const char* r) {
    Texto a(n), b(r);
    return PFabrefiscal(a, b);
}

const char* devolucion(const char* fecha, const char* hora, const char* nombre = "Ana") {
    Texto n(nombre), r("V-12345678-9"), f("00000012"), m("DNX0000123"), d(fecha), h(hora);
    return PFDevolucion(n, r, f, m, d, h);
}

TEST_F(Fiscal, AperturaDeFacturaYDeNotaDeCredito) {
    const std::string cola = FS + " " + FS + " ";
    const std::string sin_cliente =
        "@" + FS + DEL + FS + DEL + FS + DEL + FS + DEL + FS + DEL + FS + DEL;
    const Caso casos[] = {
        {"factura", LLAMA(abre("Jos\xE9 P\xE9rez", "V-12345678-9")), "OK",
         "@" + FS + "Jos_ P_rez" + FS + "V-12345678-9" + FS + " " + FS + " " + FS + " " + FS + " " +
             FS + "N" + cola},
        {"factura sin nombre", LLAMA(abre("", "V-12345678-9")), "OK",
         sin_cliente + FS + "N" + cola},
        {"nota de credito", LLAMA(devolucion("200915", "1015")), "OK",
         "@" + FS + "Ana" + FS + "V-12345678-9" + FS + "00000012" + FS + "DNX0000123" + FS +
             "200915" + FS + "1015" + FS + "D" + cola},
        {"nota sin nombre", LLAMA(devolucion("200915", "1015", "")), "OK",
         sin_cliente + FS + "D" + cola},
        {"30 de febrero", LLAMA(devolucion("240230", "1015")), "ER,FFI", ""},
        {"minuto 65", LLAMA(devolucion("200915", "1065")), "ER,FHI", ""},
        {"fecha mala antes que hora mala", LLAMA(devolucion("201301", "2561")), "ER,FFI", ""},
    };
    for (const auto& c : casos) comprueba(b, c);
}

const char* barra(const char* c, const char* t, const char* p) {
    Texto a(c), d(t), e(p);
    return PFBarra(a, d, e);
}
const char* descuento(const char* m, const char* c, const char* t) {
    Texto a(m), d(c), e(t);
    return PFdescuentomonto(a, d, e);
}
const char* porcentaje(const char* m, const char* c, const char* t) {
    Texto a(m), d(c), e(t);
    return PFdescuentoporc(a, d, e);
}
const char* pago(const char* m) {
    Texto a(m);
    return PFpagoMonto(a);
}
const char* igtf(const char* m) {
    Texto a(m);
    return PFpagoImpuesto(a);
}
const char* cancela(const char* l) {
    Texto a(l);
    return PFCancelaDoc(a);
}
const char* comentario(const char* t) {
    Texto a(t);
    return PFTfiscal(a);
}

TEST_F(Fiscal, LineasComentariosYCierre) {
    const Caso casos[] = {
        {"comentario", LLAMA(comentario("Gracias\tpor su compra \xFC")), "OK",
         "A" + FS + "Gracias_por su compra _" + FS + DEL},
        {"comentario que no cabe en la trama", LLAMA(comentario(std::string(489, 'x').c_str())),
         "ER,FLI", ""},
        {"comentario que cabe justo", LLAMA(comentario(std::string(488, 'x').c_str())), "OK",
         "A" + FS + std::string(488, 'x') + FS + DEL},
        {"barra", LLAMA(barra("7591234567890", "EAN13", "S")), "OK",
         "F" + FS + "7591234567890" + FS + "E" + FS + "S"},
        {"barra sin tipo", LLAMA(barra("759", "", "A")), "OK", "F" + FS + "759" + FS},
        {"barra en posicion B", LLAMA(barra("759", "E", "B")), "ER,FI", ""},
        {"barra sin codigo", LLAMA(barra("", "E", "A")), "ER,FI", ""},
        {"barra sin posicion", LLAMA(barra("759", "E", "")), "ER,FI", ""},
        {"parcial", LLAMA(PFparcial()), "OK", "E" + FS + "A"},
        {"total", LLAMA(PFtotal()), "OK", "E" + FS + "E"},
        {"subtotal desde el desplazamiento 7", LLAMA(PFsubtotal()), "OK,0,0000,1250", "C"},
        {"cancela", LLAMA(cancela("C")), "OK",
         "D" + FS + " " + FS + "0000000000" + FS + "C" + FS + "0000"},
        {"cancela con c", LLAMA(cancela("c")), "ER,PD", ""},
        {"cancela vacio", LLAMA(cancela("")), "ER,PD", ""},
        {"cancela RG", LLAMA(PFcanceladocRG()), "OK",
         "D" + FS + " " + FS + "0000000000" + FS + "C" + FS + "0000"},
    };
    for (const auto& c : casos) comprueba(b, c);
}

TEST_F(Fiscal, DescuentosYPagos) {
    const Caso casos[] = {
        {"descuento de 100.00%", LLAMA(porcentaje("100.00", "1", "Promo")), "OK",
         "D" + FS + "Promo" + FS + "0000010000" + FS + "P" + FS + "0001"},
        {"descuento de 0.01%", LLAMA(porcentaje("0.01", "2", "")), "OK",
         "D" + FS + FS + "0000000001" + FS + "P" + FS + "0002"},
        {"descuento de 100.01%", LLAMA(porcentaje("100.01", "1", "Promo")), "ER,FPI", ""},
        {"descuento de 0.00%", LLAMA(porcentaje("0.00", "1", "Promo")), "ER,FPI", ""},
        {"codigo de cinco cifras", LLAMA(porcentaje("10.00", "12345", "Promo")), "ER,FI", ""},
        {"codigo vacio", LLAMA(porcentaje("10.00", "", "Promo")), "ER,FI", ""},
        {"porcentaje vacio", LLAMA(porcentaje("", "1", "Promo")), "ER,FI", ""},
        {"porcentaje sin dos decimales", LLAMA(porcentaje("10.5", "1", "Promo")), "ER,FDI", ""},
        {"monto negativo", LLAMA(descuento("-5.00", "1", "Desc\xF1")), "OK",
         "D" + FS + "Desc_" + FS + "-000000500" + FS + "D" + FS + "0001"},
        {"monto con letra en el codigo", LLAMA(descuento("5.00", "1a", "Desc")), "ER,FI", ""},
        {"monto sin punto", LLAMA(descuento("500", "1", "Desc")), "ER,FDI", ""},
        {"monto fuera de 32 bits", LLAMA(descuento("21474836.48", "1", "Desc")), "ER,FDI", ""},
        {"pago 12.50", LLAMA(pago("12.50")), "OK",
         "D" + FS + " " + FS + "0000000012" + FS + "T" + FS + "0000"},
        {"pago vacio", LLAMA(pago("")), "ER,FI", ""},
        {"IGTF 12.50", LLAMA(igtf("12.50")), "OK",
         "D" + FS + "IGTF" + FS + "0000000012" + FS + "I" + FS + "I"},
        {"IGTF 150", LLAMA(igtf("150")), "OK",
         "D" + FS + "IGTF" + FS + "0000000150" + FS + "I" + FS + "I"},
        {"IGTF vacio", LLAMA(igtf("")), "ER,FI", ""},
        {"IGTF fuera de 32 bits", LLAMA(igtf("2147483648")), "ER,FI", ""},
    };
    for (const auto& c : casos) comprueba(b, c);
}

TEST(FiscalCerrado, TodoDaNPSinMirarArgumentos) {
    BancoTcp b;
    const Caso casos[] = {
        {"abrefiscal", LLAMA(abre("", "")), "NP", ""},
        {"devolucion", LLAMA(devolucion("x", "y")), "NP", ""},
        {"renglon", LLAMA(renglon("", "", "", "")), "NP", ""},
        {"tfiscal", LLAMA(comentario("")), "NP", ""},
        {"barra", LLAMA(barra("", "", "")), "NP", ""},
        {"subtotal", LLAMA(PFsubtotal()), "NP", ""},
        {"parcial", LLAMA(PFparcial()), "NP", ""},
        {"total", LLAMA(PFtotal()), "NP", ""},
        {"descuentomonto", LLAMA(descuento("", "", "")), "NP", ""},
        {"descuentoporc", LLAMA(porcentaje("", "", "")), "NP", ""},
        {"pagoMonto", LLAMA(pago("")), "NP", ""},
        {"pagoImpuesto", LLAMA(igtf("")), "NP", ""},
        {"CancelaDoc", LLAMA(cancela("")), "NP", ""},
        {"canceladocRG", LLAMA(PFcanceladocRG()), "NP", ""},
    };
    for (const auto& c : casos) comprueba(b, c);
    EXPECT_TRUE(b.conexiones.empty());
}

}  // namespace
