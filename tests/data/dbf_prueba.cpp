#include "data/dbf.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "apoyo.h"
#include "comun/texto.h"

namespace tarvesk::dbf {
namespace {

using prueba::Carpeta;
using prueba::lee_archivo;
using prueba::python;
namespace fs = std::filesystem;

const std::vector<Campo> kCampos = {
    campo_c("nombre", 20), campo_n("monto", 12, 2), campo_n("cant", 5), campo_l("activo"),
    campo_d("dia"),        campo_t("momento"),      campo_i("entero"),  campo_m("nota")};

std::unique_ptr<Tabla> nueva(const fs::path& ruta, const std::vector<Campo>& campos = kCampos) {
    std::string error;
    EXPECT_TRUE(Tabla::crea(ruta, campos, error)) << error;
    auto t = Tabla::abre(ruta, Apertura::exclusiva, error);
    EXPECT_TRUE(t) << error;
    return t;
}

TEST(Dbf, NuevaTablaEsVisualFoxProConPaginaDeCodigos1252) {
    Carpeta c;
    nueva(c / "t.dbf");
    std::string b = lee_archivo(c / "t.dbf");
    ASSERT_GE(b.size(), 32u + 8 * 32 + 1 + 263 + 1);
    EXPECT_EQ(uint8_t(b[0]), 0x30);
    EXPECT_EQ(uint8_t(b[28]), 0x02);  // has memo, never a structural index
    EXPECT_EQ(uint8_t(b[29]), 0x03);
    std::size_t cab = uint8_t(b[8]) | uint8_t(b[9]) << 8;
    EXPECT_EQ(cab, 32u + 8 * 32 + 1 + 263);
    EXPECT_EQ(b[32 + 8 * 32], '\x0D');
    EXPECT_EQ(b.back(), '\x1A');
    EXPECT_TRUE(fs::exists(c / "t.fpt"));
}

// A number is written as con_decimales writes it, right-aligned: every
// field size and count of decimals, halves, negative zero, values past the
// digits written directly, and values one too wide for the field.
TEST(Dbf, NumeroComoConDecimalesAlineadoALaDerecha) {
    Carpeta c;
    const std::vector<Campo> campos = {campo_n("a", 16, 2), campo_n("b", 10), campo_n("c", 12, 4),
                                       campo_n("d", 5, 2), campo_n("e", 20, 18)};
    auto t = nueva(c / "n.dbf", campos);
    std::vector<double> valores = {0,          -0.0,      0.005,       -0.005, 1234.565, -0.004,
                                   99.995,     999.99,    -99.99,      1e15,   -1e15,    0x1p50,
                                   0x1p50 / 7, 123456789, 0.123456789, 1e-7,   -1.5};
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 300; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        double v = static_cast<double>(x % 100'000'000'000ull) / (i % 2 ? 100.0 : 7.0);
        valores.push_back(i % 3 ? v : -v);
    }
    for (double v : valores)
        for (const auto& f : campos) {
            const std::string n = con_decimales(v, f.decimales);
            const bool cabe = n.size() <= static_cast<std::size_t>(f.largo);
            ASSERT_EQ(t->agrega({{f.nombre, v}}), cabe) << v << " " << f.nombre;
            if (cabe)
                EXPECT_EQ(t->texto(f.nombre), std::string(f.largo - n.size(), ' ') + n)
                    << v << " " << f.nombre;
            else
                EXPECT_EQ(t->error(), "El valor " + n + " no cabe en el campo " +
                                          mayusculas(f.nombre) + " (" + std::to_string(f.largo) +
                                          "," + std::to_string(f.decimales) + ")");
        }
}

// A date is written as its eight digits, the year padded to four.
TEST(Dbf, FechaEnOchoCifras) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    const std::vector<std::pair<Fecha, std::string>> casos = {{{1, 1, 1}, "00010101"},
                                                              {{999, 12, 31}, "09991231"},
                                                              {{2024, 2, 29}, "20240229"},
                                                              {{9999, 9, 9}, "99990909"}};
    for (const auto& [f, cifras] : casos) {
        ASSERT_TRUE(t->agrega({{"dia", f}})) << t->error();
        EXPECT_EQ(t->texto("dia"), cifras);
        EXPECT_EQ(t->fecha("dia"), f);
    }
}

TEST(Dbf, EscribeYLeeCadaTipoYElBlancoDeCadaUno) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    FechaHora momento{{2023, 9, 16}, 14, 30, 5, 250};
    ASSERT_TRUE(t->agrega({{"nombre", "Caf\xe9"},
                           {"monto", 1234.565},
                           {"cant", 7LL},
                           {"activo", true},
                           {"dia", Fecha{2024, 2, 29}},
                           {"momento", momento},
                           {"entero", -42LL},
                           {"nota", "una nota\r\nlarga"}}))
        << t->error();
    ASSERT_TRUE(t->agrega());
    ASSERT_TRUE(t->primero());
    EXPECT_EQ(t->texto("NOMBRE"), "Caf\xe9" + std::string(16, ' '));
    EXPECT_EQ(t->texto("monto"), "     1234.57");  // half away from zero
    EXPECT_DOUBLE_EQ(t->numero("monto"), 1234.57);
    EXPECT_EQ(t->entero("cant"), 7);
    EXPECT_TRUE(t->logico("activo"));
    EXPECT_EQ(t->fecha("dia"), (Fecha{2024, 2, 29}));
    EXPECT_EQ(t->fecha_hora("momento"), momento);
    EXPECT_EQ(t->fecha("momento"), momento.fecha);
    EXPECT_EQ(t->entero("entero"), -42);
    EXPECT_EQ(t->memo("nota"), "una nota\r\nlarga");

    ASSERT_TRUE(t->siguiente());
    EXPECT_EQ(t->texto("nombre"), std::string(20, ' '));
    EXPECT_EQ(t->texto("monto"), std::string(12, ' '));
    EXPECT_EQ(t->numero("monto"), 0);
    EXPECT_FALSE(t->logico("activo"));
    EXPECT_TRUE(t->fecha("dia").vacia());
    EXPECT_TRUE(t->fecha_hora("momento").vacia());
    EXPECT_EQ(t->memo("nota"), "");
    EXPECT_FALSE(t->siguiente());
    EXPECT_TRUE(t->fin());
    EXPECT_EQ(t->texto("nombre"), std::string(20, ' '));  // at the end fields read blank
    EXPECT_THROW(t->texto("nada"), std::out_of_range);
}

TEST(Dbf, RechazaValoresQueNoCabenSinEscribirNada) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    std::string antes = lee_archivo(c / "t.dbf");
    struct Caso {
        const char* campo;
        Valor valor;
    };
    for (const Caso& k : std::vector<Caso>{{"monto", 1e12},
                                           {"cant", 123456LL},
                                           {"monto", "texto"},
                                           {"dia", Fecha{2023, 2, 29}},
                                           {"entero", 1LL << 40},
                                           {"activo", 1.0},
                                           {"falta", 1LL}}) {
        EXPECT_FALSE(t->agrega({{"nombre", "x"}, {k.campo, k.valor}})) << k.campo;
        EXPECT_FALSE(t->error().empty());
    }
    EXPECT_EQ(t->cuenta(), 0u);
    EXPECT_EQ(lee_archivo(c / "t.dbf"), antes);
}

// A batch is one append: all its records or, when one value does not fit, none.
TEST(Dbf, UnLoteEntraEnteroONoEntra) {
    Carpeta c;
    auto t = nueva(c / "t.dbf", {campo_c("linea", 10), campo_n("n", 3)});
    ASSERT_TRUE(t->agrega({{"linea", "antes"}}));
    const std::string antes = lee_archivo(c / "t.dbf");
    EXPECT_FALSE(t->agrega_lote({{{"n", 1LL}}, {{"n", 1000LL}}, {{"n", 3LL}}}));
    EXPECT_NE(t->error().find("no cabe"), std::string::npos) << t->error();
    EXPECT_EQ(lee_archivo(c / "t.dbf"), antes);
    EXPECT_TRUE(t->agrega_lote({}));
    ASSERT_TRUE(t->agrega_lote({{{"n", 1LL}}, {{"linea", "dos"}, {"n", 2LL}}, {{"n", 3LL}}}));
    EXPECT_EQ(t->recno(), 4u);
    EXPECT_EQ(t->entero("n"), 3);
    std::vector<long long> ns;
    t->recorre([&](Tabla& r) { return ns.push_back(r.entero("n")), true; });
    EXPECT_EQ(ns, (std::vector<long long>{0, 1, 2, 3}));
    const std::string ahora = lee_archivo(c / "t.dbf");
    EXPECT_EQ(ahora.size(), antes.size() + 3 * (1 + 10 + 3)) << "one end mark after the batch";
    EXPECT_EQ(ahora.back(), '\x1a');
}

// A table made with its records holds the same bytes as one made empty and
// then given them in one batch; a value that does not fit leaves it made and
// empty, and a table someone holds is left as it is.
TEST(Dbf, UnaTablaNaceConSusRegistros) {
    Carpeta c;
    const std::vector<Campo> campos = {campo_c("linea", 10), campo_n("n", 6, 2), campo_d("dia"),
                                       campo_l("si")};
    const std::vector<Valores> lote = {{{"linea", "uno"}, {"n", 1.5}, {"dia", Fecha{2024, 2, 29}}},
                                       {{"linea", "dos"}, {"n", -2.0}, {"si", true}},
                                       {{"n", 3LL}}};
    std::string error;
    auto t = nueva(c / "a.dbf", campos);
    ASSERT_TRUE(t->agrega_lote(lote)) << t->error();
    t.reset();
    std::string vacia;
    ASSERT_TRUE(Tabla::crea(c / "vacia.dbf", campos, error)) << error;
    vacia = lee_archivo(c / "vacia.dbf");
    bool creada = false;
    // Written over a longer file, which is cut to the table's length.
    prueba::escribe_archivo(c / "b.dbf", std::string(5000, 'x'));
    ASSERT_TRUE(Tabla::crea_con(c / "b.dbf", campos, lote, error, creada)) << error;
    EXPECT_TRUE(creada);
    EXPECT_EQ(lee_archivo(c / "b.dbf"), lee_archivo(c / "a.dbf"));

    auto mal = lote;
    mal[1][1].second = 12345.0;
    EXPECT_FALSE(Tabla::crea_con(c / "b.dbf", campos, mal, error, creada));
    EXPECT_TRUE(creada);
    EXPECT_NE(error.find("no cabe en el campo N"), std::string::npos) << error;
    EXPECT_EQ(lee_archivo(c / "b.dbf"), vacia);

    auto dueno = Tabla::abre(c / "a.dbf", Apertura::compartida, error);
    ASSERT_TRUE(dueno) << error;
    const std::string antes = lee_archivo(c / "a.dbf");
    EXPECT_FALSE(Tabla::crea_con(c / "a.dbf", campos, {}, error, creada));
    EXPECT_FALSE(creada);
    EXPECT_NE(error.find("en uso por otro proceso"), std::string::npos) << error;
    EXPECT_EQ(lee_archivo(c / "a.dbf"), antes);

    // A memo table takes its records after it is made, memos in their file.
    ASSERT_TRUE(Tabla::crea_con(c / "m.dbf", kCampos, {{{"nombre", "x"}, {"nota", "larga"}}}, error,
                                creada))
        << error;
    auto m = Tabla::abre(c / "m.dbf", Apertura::compartida, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->cuenta(), 1u);
    EXPECT_EQ(m->memo("nota"), "larga");
}

// A copy of a table made with its records, holding all of them or only the
// last ones, is the file crea_con writes for those records; an old memo file
// beside it goes. A memo table hands over no bytes to copy.
TEST(Dbf, UnaCopiaDeLosUltimosRegistrosEsLaTablaQueLosTiene) {
    Carpeta c;
    const std::vector<Campo> campos = {campo_c("linea", 10), campo_n("n", 6, 2), campo_d("dia")};
    const std::vector<Valores> lote = {{{"linea", "uno"}, {"n", 1.5}, {"dia", Fecha{2024, 2, 29}}},
                                       {{"linea", "dos"}, {"n", -2.0}},
                                       {{"n", 3LL}}};
    std::string error;
    bool creada = false;
    Tabla::Archivo hecho;
    ASSERT_TRUE(Tabla::crea_con(c / "a.dbf", campos, lote, error, creada, &hecho)) << error;
    EXPECT_EQ(hecho.bytes, lee_archivo(c / "a.dbf"));
    EXPECT_EQ(hecho.cuenta, 3u);
    for (std::uint32_t n : {3u, 2u, 0u}) {
        const std::vector<Valores> ultimos(lote.end() - n, lote.end());
        ASSERT_TRUE(Tabla::crea_con(c / "esperada.dbf", campos, ultimos, error, creada)) << error;
        prueba::escribe_archivo(c / "copia.dbf", std::string(5000, 'x'));
        prueba::escribe_archivo(c / "COPIA.FPT", "vieja");
        ASSERT_TRUE(Tabla::crea_como(c / "copia.dbf", hecho, n, error)) << error;
        EXPECT_EQ(lee_archivo(c / "copia.dbf"), lee_archivo(c / "esperada.dbf")) << n;
        EXPECT_FALSE(fs::exists(c / "COPIA.FPT")) << n;
    }
    EXPECT_FALSE(Tabla::crea_como(c / "copia.dbf", hecho, 4, error));

    ASSERT_TRUE(Tabla::crea_con(c / "m.dbf", kCampos, {{{"nombre", "x"}}}, error, creada, &hecho))
        << error;
    EXPECT_TRUE(hecho.bytes.empty());
}

// Values find their field by name whatever their order, also when the
// records are made one at a time into one buffer (a batch appended or a
// table made with them); where two fields share a name, the first of them
// takes the value.
TEST(Dbf, CadaValorVaASuCampoEnCualquierOrden) {
    Carpeta c;
    const std::vector<Campo> campos = {campo_c("a", 2), campo_c("b", 2), campo_c("c", 2)};
    const std::vector<Valores> registros = {{{"a", "1"}, {"b", "2"}, {"c", "3"}},
                                            {{"a", "4"}, {"b", "5"}, {"c", "6"}},
                                            {{"C", "3"}, {"a", "1"}, {"B", "2"}},
                                            {{"C", "6"}, {"a", "4"}, {"B", "5"}},
                                            {{"b", "2"}, {"c", "3"}},
                                            {{"b", "5"}, {"a", "4"}}};
    const Lote hechos(registros.size(), [&](std::size_t i, Valores& v) { v = registros[i]; });
    enum class Como { lote, hechos, nace_con_hechos };
    for (Como como : {Como::lote, Como::hechos, Como::nace_con_hechos}) {
        const fs::path ruta = c / ("t" + std::to_string(int(como)) + ".dbf");
        std::unique_ptr<Tabla> t;
        std::string error;
        if (como == Como::nace_con_hechos) {
            bool creada = false;
            ASSERT_TRUE(Tabla::crea_con(ruta, campos, hechos, error, creada)) << error;
            t = Tabla::abre(ruta, Apertura::compartida, error);
            ASSERT_TRUE(t) << error;
        } else {
            t = nueva(ruta, campos);
            ASSERT_TRUE(como == Como::lote ? t->agrega_lote(registros) : t->agrega_lote(hechos));
        }
        std::vector<std::string> filas;
        t->recorre([&](Tabla& r) {
            return filas.push_back(r.texto("a") + r.texto("b") + r.texto("c")), true;
        });
        EXPECT_EQ(filas, (std::vector<std::string>{"1 2 3 ", "4 5 6 ", "1 2 3 ", "4 5 6 ", "  2 3 ",
                                                   "4 5   "}))
            << int(como);
    }

    auto doble = nueva(c / "d.dbf", {campo_c("x", 2), campo_c("y", 2), campo_c("X", 2)});
    ASSERT_TRUE(doble->agrega({{"x", "1"}, {"y", "2"}, {"X", "3"}}));
    std::string b = lee_archivo(c / "d.dbf");
    std::size_t cab = uint8_t(b[8]) | uint8_t(b[9]) << 8;
    EXPECT_EQ(b.substr(cab, 7), " 3 2   ");
}

TEST(Dbf, BorradosInvisiblesHastaPackYZapVacia) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    for (long long i = 1; i <= 5; ++i) ASSERT_TRUE(t->agrega({{"cant", i}}));
    for (uint32_t n : {1u, 3u, 5u}) {
        ASSERT_TRUE(t->ve(n));
        ASSERT_TRUE(t->borra());
    }
    std::vector<long long> vistos;
    t->recorre([&](Tabla& r) { return vistos.push_back(r.entero("cant")), true; });
    EXPECT_EQ(vistos, (std::vector<long long>{2, 4}));
    EXPECT_EQ(t->cuenta(), 5u);  // still in the file

    ASSERT_TRUE(t->ve(3));
    EXPECT_TRUE(t->borrado());
    ASSERT_TRUE(t->recupera());
    ASSERT_TRUE(t->pack());
    EXPECT_EQ(t->cuenta(), 3u);
    vistos.clear();
    t->recorre([&](Tabla& r) { return vistos.push_back(r.entero("cant")), true; });
    EXPECT_EQ(vistos, (std::vector<long long>{2, 3, 4}));

    ASSERT_TRUE(t->zap());
    EXPECT_EQ(t->cuenta(), 0u);
    EXPECT_FALSE(t->primero());
    ASSERT_TRUE(t->agrega({{"cant", 9LL}}));
    EXPECT_EQ(t->cuenta(), 1u);
}

TEST(Dbf, ZapYPackPidenExclusivaOBloqueo) {
    Carpeta c;
    nueva(c / "t.dbf");
    std::string error;
    auto t = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    ASSERT_TRUE(t->agrega());
    EXPECT_FALSE(t->zap());
    EXPECT_FALSE(t->pack());
    EXPECT_EQ(t->cuenta(), 1u);
    ASSERT_TRUE(t->bloquea());
    EXPECT_TRUE(t->zap());
}

TEST(Dbf, ReemplazarUnCampoDejaLosDemasYElMemoIntactos) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    ASSERT_TRUE(t->agrega({{"nombre", "uno"}, {"cant", 1LL}, {"nota", "memo uno"}}));
    ASSERT_TRUE(t->agrega({{"nombre", "dos"}, {"cant", 2LL}}));
    ASSERT_TRUE(t->ve(1));
    ASSERT_TRUE(t->reemplaza("cant", 11LL));
    std::string error;
    auto otra = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    EXPECT_FALSE(otra) << "an exclusive opening keeps others out";
    t.reset();
    otra = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    ASSERT_TRUE(otra) << error;
    ASSERT_TRUE(otra->ve(1));
    EXPECT_EQ(recorta(otra->texto("nombre")), "uno");
    EXPECT_EQ(otra->entero("cant"), 11);
    EXPECT_EQ(otra->memo("nota"), "memo uno");
    ASSERT_TRUE(otra->reemplaza(
        "nota", "memo nuevo, m\xe1s largo que un bloque de sesenta y cuatro bytes"));
    ASSERT_TRUE(otra->siguiente());
    EXPECT_EQ(otra->entero("cant"), 2);
    ASSERT_TRUE(otra->ve(1));
    EXPECT_EQ(otra->memo("nota"),
              "memo nuevo, m\xe1s largo que un bloque de sesenta y cuatro bytes");
}

TEST(Dbf, DosEstacionesCambianCamposDistintosDelMismoRegistro) {
    Carpeta c;
    nueva(c / "t.dbf")->agrega({{"nombre", "antes"}, {"cant", 1LL}});
    std::string error;
    auto a = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    auto b = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    ASSERT_TRUE(a && b) << error;
    ASSERT_TRUE(b->reemplaza("cant", 2LL));
    ASSERT_TRUE(a->reemplaza({{"nombre", "despues"}, {"activo", true}}));  // read before b wrote
    auto x = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    EXPECT_EQ(recorta(x->texto("nombre")), "despues");
    EXPECT_EQ(x->entero("cant"), 2);
    EXPECT_TRUE(x->logico("activo"));
    EXPECT_EQ(a->entero("cant"), 2) << "the replacing opening sees the record as written";
    ASSERT_TRUE(b->reemplaza("cant", 3LL));
    ASSERT_TRUE(a->ve(1));
    EXPECT_EQ(a->entero("cant"), 3) << "going to a record reads it anew";
}

TEST(Dbf, CopiaEstructuraDaUnaTablaVaciaConLosMismosCampos) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    ASSERT_TRUE(t->agrega({{"nombre", "x"}}));
    std::string error;
    ASSERT_TRUE(t->copia_estructura(c / "copia.dbf", error)) << error;
    auto k = Tabla::abre(c / "copia.dbf", Apertura::compartida, error);
    ASSERT_TRUE(k) << error;
    EXPECT_EQ(k->cuenta(), 0u);
    ASSERT_EQ(k->campos().size(), kCampos.size());
    for (std::size_t i = 0; i < kCampos.size(); ++i) {
        EXPECT_EQ(k->campos()[i].nombre, mayusculas(kCampos[i].nombre));
        EXPECT_EQ(k->campos()[i].tipo, kCampos[i].tipo);
        EXPECT_EQ(k->campos()[i].largo, kCampos[i].largo);
        EXPECT_EQ(k->campos()[i].decimales, kCampos[i].decimales);
    }
}

TEST(Dbf, UnLectorIndependienteLeeLoQueEscribimos) {
    Carpeta c;
    {
        auto t = nueva(c / "t.dbf");
        ASSERT_TRUE(t->agrega({{"nombre", "A\xf1o"},
                               {"monto", -12.5},
                               {"cant", 3LL},
                               {"activo", true},
                               {"dia", Fecha{1999, 12, 31}},
                               {"momento", FechaHora{{2024, 1, 2}, 23, 59, 58, 0}},
                               {"nota", "memo"}}));
        ASSERT_TRUE(t->agrega({{"nombre", "borrado"}}));
        ASSERT_TRUE(t->borra());
        ASSERT_TRUE(t->agrega({{"nombre", "blanco"}, {"activo", false}}));
    }
    std::string salida = python(
        "import dbfread\n"
        "t = dbfread.DBF(\"" +
        (c / "t.dbf").string() +
        "\", encoding=\"cp1252\", load=True)\n"
        "for r in t.records: print(repr(tuple(r.values())))\n"
        "print(\"borrados\", len(t.deleted))\n");
    EXPECT_EQ(salida,
              "('Año', -12.5, 3, True, datetime.date(1999, 12, 31), "
              "datetime.datetime(2024, 1, 2, 23, 59, 58), 0, 'memo')\n"
              "('blanco', None, None, False, None, None, 0, None)\n"
              "borrados 1\n");
    // python3-dbf agrees too, and reads the deleted mark.
    salida = python(
        "import dbf\n"
        "t = dbf.Table(\"" +
        (c / "t.dbf").string() +
        "\"); t.open()\n"
        "print([(r.nombre.strip(), dbf.is_deleted(r)) for r in t])\n");
    EXPECT_EQ(salida, "[('Año', False), ('borrado', True), ('blanco', False)]\n");
}

// Tables from an independent writer.
class Fixture : public ::testing::Test {
  protected:
    void copia(const std::string& nombre) {
        for (const char* ext : {".dbf", ".fpt"}) {
            fs::path p = prueba::fixtures() / (nombre + ext);
            if (fs::exists(p)) fs::copy_file(p, c / (nombre + ext));
        }
    }
    Carpeta c;
};

TEST_F(Fixture, VisualFoxProDeOtroEscritorSeLeeYConservaSusMemos) {
    copia("vfp");
    std::string error;
    auto t = Tabla::abre(c / "vfp.dbf", Apertura::compartida, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->tipo_archivo(), 0x30);
    EXPECT_EQ(t->cuenta(), 3u);
    ASSERT_FALSE(t->fin());  // opened on its first record
    EXPECT_EQ(recorta(t->texto("nombre")), "Caf\xe9 Andino");
    EXPECT_DOUBLE_EQ(t->numero("monto"), 1234.5);
    EXPECT_TRUE(t->logico("activo"));
    EXPECT_EQ(t->fecha("dia"), (Fecha{2023, 9, 16}));
    EXPECT_EQ(t->fecha_hora("momento"), (FechaHora{{2023, 9, 16}, 14, 30, 5, 0}));
    EXPECT_EQ(t->memo("nota"), "Primera nota\r\ncon dos l\xedneas");
    ASSERT_TRUE(t->siguiente());  // the deleted second record is skipped
    EXPECT_EQ(t->recno(), 3u);
    EXPECT_EQ(t->memo("nota"), std::string(300, 'x'));
    EXPECT_TRUE(t->fecha("dia").vacia());

    EXPECT_EQ(lee_archivo(c / "vfp.dbf"), lee_archivo(prueba::fixtures() / "vfp.dbf"))
        << "reading leaves the file as it was";
    ASSERT_TRUE(t->reemplaza("monto", 99.99));
    ASSERT_TRUE(t->agrega({{"nombre", "Nuevo"}, {"activo", true}}));
    t.reset();
    std::string salida = python(
        "import dbfread\n"
        "t = dbfread.DBF(\"" +
        (c / "vfp.dbf").string() +
        "\", encoding=\"cp1252\", load=True)\n"
        "for r in t.records: print(r[\"NOMBRE\"], r[\"MONTO\"], r[\"ACTIVO\"], len(r[\"NOTA\"] or "
        "\"\"))\n"
        "print([r[\"NOTA\"] for r in t.deleted])\n");
    EXPECT_EQ(salida,
              "Café Andino 1234.5 True 28\n"
              "Tercero 99.99 False 300\n"
              "Nuevo None True 0\n"
              "['nota del borrado']\n");
}

TEST_F(Fixture, DBaseIIIDeOtroEscritorSeLeeYSeAmplia) {
    copia("db3");
    std::string error;
    auto t = Tabla::abre(c / "db3.dbf", Apertura::exclusiva, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->tipo_archivo(), 0x03);
    EXPECT_EQ(recorta(t->texto("codigo")), "A001");
    EXPECT_EQ(t->entero("cantidad"), 12);
    EXPECT_EQ(t->fecha("dia"), (Fecha{1999, 12, 31}));
    ASSERT_TRUE(t->agrega({{"codigo", "C003"}, {"cantidad", 5LL}, {"dia", Fecha{2000, 2, 29}}}));
    ASSERT_TRUE(t->ve(2));
    ASSERT_TRUE(t->borra());
    t.reset();
    std::string salida = python(
        "import dbf\n"
        "t = dbf.Table(\"" +
        (c / "db3.dbf").string() +
        "\"); t.open()\n"
        "print([(r.codigo.strip(), r.cantidad, str(r.dia), dbf.is_deleted(r)) for r in t])\n");
    EXPECT_EQ(salida,
              "[('A001', 12, '1999-12-31', False), ('B002', 0, 'None', True), "
              "('C003', 5, '2000-02-29', False)]\n");
}

TEST_F(Fixture, FoxPro2DeOtroEscritorSeLeeYEscribeSusMemos) {
    copia("fp");
    std::string error;
    auto t = Tabla::abre(c / "fp.dbf", Apertura::compartida, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->tipo_archivo(), 0xF5);
    EXPECT_EQ(t->memo("nota"), "memo de foxpro");
    EXPECT_EQ(t->fecha("dia"), (Fecha{2001, 2, 3}));
    ASSERT_TRUE(t->siguiente());
    EXPECT_EQ(t->memo("nota"), "");
    ASSERT_TRUE(t->reemplaza("nota", "nuevo memo"));
    ASSERT_TRUE(t->agrega({{"nombre", "tres"}, {"monto", 3.0}}));
    t.reset();
    std::string salida = python(
        "import dbf\n"
        "t = dbf.Table(\"" +
        (c / "fp.dbf").string() +
        "\"); t.open()\n"
        "print([(r.nombre.strip(), r.monto, r.nota.strip()) for r in t])\n");
    EXPECT_EQ(salida,
              "[('uno', 1.5, 'memo de foxpro'), ('dos', 2.25, 'nuevo memo'), ('tres', 3.0, '')]\n");
}

// Damaged files: each is refused with its reason and left as it was.
// Headers and records on either side of the first page the opening reads:
// a header longer than a page, records cut by its end, tables of none, one
// and many records; an opened table stands on its first record and walks
// every record as written, and a new scan reads what another opener wrote.
TEST(Dbf, CadaRegistroSeLeeDondeQuieraQueCaiga) {
    Carpeta c;
    for (int campos : {1, 100, 150}) {
        const std::string ultimo = "c" + std::to_string(campos - 1);
        std::vector<Campo> cs;
        for (int i = 0; i < campos; ++i) cs.push_back(campo_c("c" + std::to_string(i), 37));
        for (int registros : {0, 1, 7, 60}) {
            const fs::path p =
                c / ("t" + std::to_string(campos) + "_" + std::to_string(registros) + ".dbf");
            std::vector<std::string> esperados;
            {
                auto t = nueva(p, cs);
                for (int r = 0; r < registros; ++r) {
                    Valores v{{ultimo, "u" + std::to_string(r)}};
                    if (campos > 1) v.emplace_back("c0", "r" + std::to_string(r));
                    ASSERT_TRUE(t->agrega(v));
                    esperados.push_back((campos > 1 ? "r" : "u") + std::to_string(r) + "/u" +
                                        std::to_string(r));
                }
            }
            for (auto modo :
                 {Apertura::exclusiva, Apertura::compartida}) {  // the shared one changes it
                SCOPED_TRACE(std::to_string(campos) + " campos, " + std::to_string(registros) +
                             " registros");
                std::string error;
                auto t = Tabla::abre(p, modo, error);
                ASSERT_TRUE(t) << error;
                ASSERT_EQ(t->campos().size(), std::size_t(campos));
                auto recorre = [&](bool hay) {
                    std::vector<std::string> vistos;
                    for (; hay; hay = t->siguiente())
                        vistos.push_back(recorta(t->texto("c0")) + "/" + recorta(t->texto(ultimo)));
                    return vistos;
                };
                EXPECT_EQ(recorre(!t->fin()), esperados);
                if (modo == Apertura::compartida && registros > 0) {
                    auto otro = Tabla::abre(p, Apertura::compartida, error);
                    ASSERT_TRUE(otro) << error;
                    ASSERT_TRUE(otro->reemplaza(ultimo, "otro"));
                    auto cambiados = esperados;
                    cambiados[0] = (campos > 1 ? "r0" : "otro") + std::string("/otro");
                    EXPECT_EQ(recorre(t->primero()), cambiados);
                }
            }
        }
    }
}

TEST(Dbf, ArchivosDanadosSeRechazanSinTocarlos) {
    Carpeta c;
    {
        auto t = nueva(c / "bueno.dbf", {campo_c("linea", 10), campo_n("n", 4)});
        ASSERT_TRUE(t->agrega({{"linea", "a"}}));
        ASSERT_TRUE(t->agrega({{"linea", "b"}}));
    }
    const std::string bueno = lee_archivo(c / "bueno.dbf");
    auto con = [&](std::size_t donde, std::string bytes) {
        std::string s = bueno;
        s.replace(donde, bytes.size(), bytes);
        return s;
    };
    struct Caso {
        const char* que;
        std::string contenido;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"vacio", "", "la cabecera est\xe1 incompleta (0 bytes)"},
        {"cabecera truncada", bueno.substr(0, 20), "la cabecera est\xe1 incompleta (20 bytes)"},
        {"no es tabla", con(0, "\x7f"), "no es una tabla conocida (tipo 0x7F)"},
        {"cabecera mas larga que el archivo", con(8, std::string("\xff\x7f", 2)),
         "la longitud de la cabecera (32767) excede el archivo"},
        {"cabecera cortada en los campos", bueno.substr(0, 80),
         "la longitud de la cabecera (360) excede el archivo (80 bytes)"},
        {"mas registros que el archivo", con(4, std::string("\x03\x00\x00\x00", 4)),
         "la cabecera declara 3 registros y el archivo solo contiene 2"},
        {"cuenta enorme", con(4, "\xff\xff\xff\xff"), "la cabecera declara 4294967295 registros"},
        {"campo de largo cero", con(32 + 16, std::string(1, '\0')),
         "el campo LINEA tiene una longitud imposible (0)"},
        {"fecha de largo imposible", con(32 + 32 + 11, "D"),
         "el campo N tiene una longitud imposible (4)"},
        {"campos mas largos que el registro", con(32 + 16, "\xfe"), "no caben en el registro"},
        {"sin fin de campos", con(8, std::string("\x60\x00", 2)),
         "falta la marca de fin de los campos"},
        {"descriptor basura", con(32 + 2 * 32, "X"), "el campo X es de un tipo desconocido (0x00)"},
        {"cabecera sin campos", con(8, std::string("\x20\x00", 2)), "es imposible"},
        // The counter of an autoincrement field is 4 bytes written into the record.
        {"autoincremento en un texto", con(32 + 18, "\x0c"),
         "el campo LINEA es autoincremental sin ser un entero de 4 bytes"},
        {"autoincremento en un numero", con(32 + 32 + 18, "\x0c"),
         "el campo N es autoincremental sin ser un entero de 4 bytes"},
        {"decimales en un texto", con(32 + 17, "\x02"),
         "el campo LINEA tiene decimales imposibles (2)"},
    };
    for (const auto& k : casos) {
        fs::path p = c / "malo.dbf";
        prueba::escribe_archivo(p, k.contenido);
        std::string error;
        for (auto modo : {Apertura::compartida, Apertura::exclusiva}) {
            EXPECT_FALSE(Tabla::abre(p, modo, error)) << k.que;
            EXPECT_NE(error.find("da\xf1"
                                 "ado: "),
                      std::string::npos)
                << k.que << ": " << error;
            EXPECT_NE(error.find(k.motivo), std::string::npos) << k.que << ": " << error;
        }
        EXPECT_EQ(lee_archivo(p), k.contenido) << k.que;
    }
    std::string error;
    EXPECT_FALSE(Tabla::abre(c / "no-existe.dbf", Apertura::compartida, error));
    EXPECT_NE(error.find("no existe"), std::string::npos) << error;
}

TEST(Dbf, FaltaElArchivoDeMemos) {
    Carpeta c;
    nueva(c / "t.dbf");
    fs::remove(c / "t.fpt");
    std::string error;
    EXPECT_FALSE(Tabla::abre(c / "t.dbf", Apertura::compartida, error));
    EXPECT_NE(error.find("Falta el archivo de memos"), std::string::npos) << error;
}

// A memo file that does not fit its table: refused at the opening, never read past.
TEST(Dbf, MemosFueraDelArchivoDeMemosSeRechazan) {
    Carpeta c;
    {
        auto t = nueva(c / "t.dbf", {campo_c("nombre", 4), campo_m("nota")});
        ASSERT_TRUE(t->agrega({{"nombre", "uno"}, {"nota", "primera nota"}}));
        ASSERT_TRUE(t->agrega({{"nombre", "dos"}}));
    }
    const std::string dbf = lee_archivo(c / "t.dbf"), fpt = lee_archivo(c / "t.fpt");
    const std::size_t nota = 32 + 2 * 32 + 1 + 263 + 1 + 4;  // record 1's block number
    auto con = [](std::string s, std::size_t donde, std::string bytes) {
        return s.replace(donde, bytes.size(), bytes);
    };
    struct Caso {
        const char* que;
        std::string dbf, fpt;
        const char* motivo;
    };
    const std::vector<Caso> casos = {
        {"bloque mas alla del memo", con(dbf, nota, std::string("\x00\x10\x00\x00", 4)), fpt,
         "el memo del campo NOTA del registro 1 est\xe1 fuera del archivo de memos"},
        {"bloque enorme", con(dbf, nota, "\xff\xff\xff\xff"), fpt, "fuera del archivo de memos"},
        {"memo cortado", dbf, fpt.substr(0, 512 + 4),
         "el memo del campo NOTA del registro 1 est\xe1 fuera"},
        {"bloque libre en la cabecera", dbf, con(fpt, 0, std::string("\x00\x00\x00\x01", 4)),
         "el archivo de memos declara libre el bloque 1, dentro de su cabecera"},
        {"memo sin cabecera", dbf, fpt.substr(0, 5), "el archivo de memos est\xe1 incompleto"},
        // A new memo would go there, making a sparse file of gigabytes.
        {"bloque libre lejos del fin", dbf, con(fpt, 0, std::string("\x00\x10\x00\x00", 4)),
         "declara libre el bloque 1048576, m\xe1s all\xe1 de su fin"},
    };
    for (const auto& k : casos) {
        prueba::escribe_archivo(c / "t.dbf", k.dbf);
        prueba::escribe_archivo(c / "t.fpt", k.fpt);
        std::string error;
        EXPECT_FALSE(Tabla::abre(c / "t.dbf", Apertura::compartida, error)) << k.que;
        EXPECT_NE(error.find(k.motivo), std::string::npos) << k.que << ": " << error;
        EXPECT_EQ(lee_archivo(c / "t.fpt"), k.fpt) << k.que;
    }
}

// An autoincrement integer (flags 0x0C) takes the header's next value and step.
TEST(Dbf, AutoincrementoNumeraLosRegistrosAgregados) {
    Carpeta c;
    nueva(c / "t.dbf", {campo_c("nombre", 4), campo_i("id")});
    std::string h = lee_archivo(c / "t.dbf");
    const std::size_t d = 32 + 32;  // the descriptor of ID
    h[d + 18] = '\x0c';
    h.replace(d + 19, 5, std::string("\x07\x00\x00\x00\x05", 5));  // next 7, step 5
    prueba::escribe_archivo(c / "t.dbf", h);
    std::string error;
    auto t = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    ASSERT_TRUE(t) << error;
    ASSERT_TRUE(t->agrega({{"nombre", "a"}}));
    ASSERT_TRUE(t->agrega({{"nombre", "b"}}));
    std::vector<long long> ids;
    t->recorre([&](Tabla& r) { return ids.push_back(r.entero("id")), true; });
    ASSERT_TRUE(t->agrega_lote({{{"nombre", "c"}}, {{"nombre", "d"}}}));
    ids.clear();
    t->recorre([&](Tabla& r) { return ids.push_back(r.entero("id")), true; });
    EXPECT_EQ(ids, (std::vector<long long>{7, 12, 17, 22}));
    EXPECT_EQ(lee_archivo(c / "t.dbf").substr(d + 19, 4), std::string("\x1b\x00\x00\x00", 4));
}

TEST(Dbf, AperturasYBloqueosEntreDosAperturas) {
    // Open-file-description locks: two openings in one process behave as two stations.
    Carpeta c;
    nueva(c / "t.dbf");
    std::string error;
    auto a = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    auto b = Tabla::abre(c / "t.dbf", Apertura::compartida, error);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(Tabla::abre(c / "t.dbf", Apertura::exclusiva, error));
    EXPECT_NE(error.find("en uso por otro proceso"), std::string::npos);
    ASSERT_TRUE(a->bloquea());
    EXPECT_FALSE(b->bloquea());
    RelojFalso reloj;
    auto con_reloj = Tabla::abre(c / "t.dbf", Apertura::compartida, error, &reloj);
    EXPECT_FALSE(con_reloj->agrega()) << "the lock holder keeps appenders out";
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(1000));
    EXPECT_TRUE(a->agrega()) << a->error();
    a->desbloquea();
    EXPECT_TRUE(b->bloquea());
    b->desbloquea();
    EXPECT_TRUE(con_reloj->agrega());
    EXPECT_EQ(a->cuenta(), 2u);
    a.reset();
    b.reset();
    con_reloj.reset();
    auto x = Tabla::abre(c / "t.dbf", Apertura::exclusiva, error);
    ASSERT_TRUE(x) << error;
    EXPECT_TRUE(x->bloqueada());
    EXPECT_FALSE(Tabla::abre(c / "t.dbf", Apertura::compartida, error));
    EXPECT_NE(error.find("en forma exclusiva por otro proceso"), std::string::npos);
    EXPECT_FALSE(Tabla::crea(c / "t.dbf", kCampos, error)) << "not replaced under its holder";
}

TEST(Dbf, LaCabeceraLlevaLaFechaDelReloj) {
    Carpeta c;
    auto t = nueva(c / "t.dbf");
    t.reset();
    RelojFalso reloj;
    std::string error;
    t = Tabla::abre(c / "t.dbf", Apertura::exclusiva, error, &reloj);
    FechaHora hoy = fecha_hora_local(reloj.ahora());
    ASSERT_TRUE(t->agrega());
    std::string b = lee_archivo(c / "t.dbf");
    EXPECT_EQ(uint8_t(b[1]) + 1900, hoy.fecha.anio);
    EXPECT_EQ(uint8_t(b[2]), hoy.fecha.mes);
    EXPECT_EQ(uint8_t(b[3]), hoy.fecha.dia);
    EXPECT_EQ(uint8_t(b[4]), 1);
}

}  // namespace
}  // namespace tarvesk::dbf
