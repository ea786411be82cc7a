#include "config/editor_trama.h"

#include <gtest/gtest.h>

#include "../zreports/instalacion.h"
#include "comun/texto.h"

using namespace tarvesk;
namespace fs = std::filesystem;

TEST(NombreTrama, SoloCapitalesYDigitos) {
    struct Caso {
        const char *entrada, *nombre;
    } casos[] = {
        {"abc 12-x", "ABC12X"},
        {"pnp", "PNP"},
        {"--", ""},
        {"a\xf1o", "AO"},
        {"1234567890abcdefgh", "1234567890ABCDE"},
    };
    for (const auto& c : casos) EXPECT_EQ(limpia_nombre_trama(c.entrada), c.nombre) << c.entrada;
    EXPECT_EQ(solo_digitos(" 1.234,5 Bs"), "12345");
}

TEST(BuscaEnMuestra, CamposOPosicionesRellenasConCeros) {
    struct Caso {
        const char *muestra, *valor;
        int longitud, esperado;
    } casos[] = {
        {"A,12,5", "12", 13, 2},
        {"A, 12 ,5", "12", 13, 2},  // blanks around a field
        {"A,12,5", "7", 13, 0},
        {"XX0000000002345YY", "2345", 13, 3},  // nine zeros in front of 2345
        {"XX000000002345YY", "2345", 13, 0},   // only eight: not the 13-digit value
        {"XX12345", "12345", 3, 3},            // the value is longer than the length
        {"XX12345", "", 3, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(busca_en_muestra(c.muestra, c.valor, c.longitud), c.esperado) << c.muestra;
}

TEST(ResultadoDe, FormasDeMostrar) {
    auto fecha = registro_trama("Fecha", 1, 6, 0, "F");
    auto monto = registro_trama("Monto", 7, 5, 0, "N");
    auto texto = registro_trama("Factura", 7, 5, 0, "C");
    auto vacio = registro_trama("Nada", 0, 5, 0, "F");
    std::string m = "24013112345";
    EXPECT_EQ(resultado_de(m, fecha), "31/01/24");
    EXPECT_EQ(resultado_de(m, monto), "            123.45");
    EXPECT_EQ(resultado_de(m, texto), "12345");
    EXPECT_EQ(resultado_de(m, vacio), "");
    auto lejos = registro_trama("Lejos", 0, 0, 9, "N");
    EXPECT_EQ(resultado_de("A,12,5", lejos), "              0.00");
}

class Editor : public prueba::Instalacion {
  protected:
    void SetUp() override {
        Instalacion::SetUp();
        ASSERT_TRUE(t.abrir("ztrama"));  // the template, from origen/
        ASSERT_TRUE(t.abrir("ximpresora"));
        t.cierra_todas();
    }
    std::string ntrama() {
        EXPECT_TRUE(t.abrir("ximpresora"));
        t.actual().primero();
        auto n = recorta(t.actual().texto("ntrama"));
        t.f_cerrar("ximpresora");
        return n;
    }
};

TEST_F(Editor, UnNombreNuevoCreaLaTramaDesdeLaPlantilla) {
    EditorTrama ed(e, t);
    ed.llena_lista();
    EXPECT_TRUE(ed.nombres().empty());  // the template is no layout of its own

    EXPECT_EQ(ed.sale_nombre(""), EditorTrama::Eleccion::rechazada);
    EXPECT_EQ(ed.sale_nombre("-- --"), EditorTrama::Eleccion::ignorada);
    EXPECT_EQ(ed.sale_nombre("abc 12-x"), EditorTrama::Eleccion::creada);
    EXPECT_EQ(ed.activa(), "ABC12X");
    EXPECT_EQ(ed.nombres(), std::vector<std::string>{"ABC12X"});
    EXPECT_EQ(ntrama(), "ABC12X");
    auto regs = ed.registros();
    ASSERT_EQ(regs.size(), 22u);
    EXPECT_EQ(regs[0].tipo, "F");
    EXPECT_EQ(regs[2].tipo, "N");

    EXPECT_EQ(ed.sale_nombre("PNP"), EditorTrama::Eleccion::creada);
    EXPECT_EQ(ed.sale_nombre("abc12x"), EditorTrama::Eleccion::activada);
    EXPECT_EQ(ntrama(), "ABC12X");

    e.c_latrama = "PNP";
    EditorTrama otro(e, t);
    otro.llena_lista();
    EXPECT_EQ(otro.nombres(), (std::vector<std::string>{"ABC12X", "PNP"}));
    EXPECT_EQ(otro.activa(), "PNP");
    e.c_latrama = "NOEXISTE";
    otro.llena_lista();
    EXPECT_EQ(otro.activa(), "ABC12X");  // the first entry
}

TEST_F(Editor, BuscarAsignarActualizarYReponer) {
    EditorTrama ed(e, t);
    ASSERT_EQ(ed.sale_nombre("PNP"), EditorTrama::Eleccion::creada);
    // Initial positions as a shipped layout would carry them.
    ASSERT_TRUE(t.abrir("ztramaPNP"));
    t.actual().recorre([](dbf::Tabla& r) {
        long long k = r.recno();
        r.reemplaza({{"vector", k}, {"ovector", k}, {"oinicio", k}, {"olargo", 4LL}});
        return true;
    });

    EXPECT_EQ(ed.busca("12", 13), 0);  // no sample yet: nothing happens
    escribe("muestra.txt", "240131,00000099,A,12,5");
    ed.elige_muestra(raiz / "muestra.txt");
    EXPECT_EQ(ed.busca("1 2", 13), 4);  // "Valor" keeps its digits
    ed.asigna(3, 13);
    auto regs = ed.registros();
    EXPECT_EQ(regs[2].vector, 4);
    EXPECT_EQ(regs[2].resultado, "              0.12");
    EXPECT_EQ(regs[0].resultado, "31/01/24");
    EXPECT_EQ(regs[1].resultado, "00000099");
    EXPECT_EQ(regs[3].resultado, "              0.12");   // record 4 reads field 4 too
    EXPECT_EQ(regs[21].resultado, "              0.00");  // beyond the sample's fields

    // The sample changes on disk: refreshing reads it again.
    escribe("muestra.txt", "240201,00000150,A,99,5");
    ed.actualiza();
    EXPECT_EQ(ed.registros()[2].resultado, "              0.99");

    EXPECT_EQ(ed.busca("5", 13), 5);
    ed.asigna(4, 13);
    ed.repone();
    regs = ed.registros();
    for (size_t k = 0; k < regs.size(); ++k) {
        EXPECT_EQ(regs[k].vector, static_cast<int>(k + 1));
        EXPECT_EQ(regs[k].inicio, static_cast<int>(k + 1));
        EXPECT_EQ(regs[k].largo, 4);
    }
    EXPECT_EQ(regs[2].resultado, "              0.00");  // field 3 is "A"

    ed.cambia_longitud(9);
    regs = ed.registros();
    EXPECT_EQ(regs[0].largo, 4);  // the date keeps its length
    EXPECT_EQ(regs[2].largo, 9);
    EXPECT_EQ(ed.longitud_inicial(), 9);
    EXPECT_EQ(ed.numericos().size(), 20u);

    ed.elige_muestra({});  // picker cancelled
    EXPECT_TRUE(ed.muestra().empty());
    EXPECT_EQ(ed.busca("99", 13), 5);  // nothing happens: the last place stays
}

TEST_F(Editor, PosicionFijaAsignaInicioYLongitud) {
    EditorTrama ed(e, t);
    ASSERT_EQ(ed.sale_nombre("TF"), EditorTrama::Eleccion::creada);
    escribe("z0001.txt", "24013100000099000000000123456");
    ed.elige_muestra(raiz / "z0001.txt");
    EXPECT_EQ(ed.busca("123456", 13), 17);
    ed.asigna(5, 13);
    auto r = ed.registros()[4];
    EXPECT_EQ(r.inicio, 17);
    EXPECT_EQ(r.largo, 13);
    EXPECT_EQ(r.resultado, "           1234.56");
}
