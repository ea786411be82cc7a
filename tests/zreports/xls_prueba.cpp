#include "zreports/xls.h"

#include <freexl.h>
#include <gtest/gtest.h>

#include "comun/texto.h"
#include "lectores.h"
#include "zreports/exportacion.h"

using namespace tarvesk;
using prueba::lee_con_python;

namespace {

// What freexl reads, in the same form as lee_xls.py prints.
std::vector<std::string> lee_con_freexl(const std::filesystem::path& archivo) {
    std::vector<std::string> lineas;
    const void* h = nullptr;
    if (freexl_open(archivo.c_str(), &h) != FREEXL_OK) return {"no abre"};
    unsigned filas = 0;
    unsigned short columnas = 0;
    freexl_select_active_worksheet(h, 0);
    freexl_worksheet_dimensions(h, &filas, &columnas);
    for (unsigned r = 0; r < filas; ++r) {
        std::string linea;
        for (unsigned short c = 0; c < columnas; ++c) {
            FreeXL_CellValue v;
            freexl_get_cell_value(h, r, c, &v);
            if (c) linea += '\t';
            if (v.type == FREEXL_CELL_SST_TEXT || v.type == FREEXL_CELL_TEXT)
                linea += std::string("t:") + v.value.text_value;
            else if (v.type == FREEXL_CELL_DATE)
                linea += std::string("f:") + v.value.text_value;
            else if (v.type == FREEXL_CELL_DOUBLE)
                linea += "n:" + con_decimales(v.value.double_value, 2);
            else if (v.type == FREEXL_CELL_INT)
                linea += "n:" + con_decimales(v.value.int_value, 2);
            else
                linea += "v:";
        }
        lineas.push_back(linea);
    }
    freexl_close(h);
    return lineas;
}

class Xls : public ::testing::Test {
  protected:
    std::filesystem::path dir = prueba::carpeta_temporal("xls");
    std::vector<std::string> xlrd, freexl;

    void TearDown() override { std::filesystem::remove_all(dir); }

    // Writes the sheet and reads it back with both readers.
    void escribe_y_lee(const HojaXls& hoja, const std::string& nombre) {
        auto archivo = dir / (nombre + ".xls");
        std::string error;
        ASSERT_TRUE(escribe_xls(archivo, hoja, nombre, error)) << error;
        bool ok = false;
        xlrd = lee_con_python("lee_xls.py", archivo, ok);
        ASSERT_TRUE(ok) << (xlrd.empty() ? "" : xlrd.back());
        freexl = lee_con_freexl(archivo);
    }
};

}  // namespace

TEST_F(Xls, LosLectoresIndependientesLeenTextoMontosYFechas) {
    HojaXls hoja;
    hoja.nueva_fila();
    for (auto n : {"maquina", "fecha", "exento"}) hoja.texto(n);
    hoja.nueva_fila();
    hoja.texto("A\xf1o \x80 caf\xe9");  // Windows-1252: ñ, the euro sign, é
    hoja.fecha(2024, 1, 31);
    hoja.numero(1234.56);
    hoja.nueva_fila();
    hoja.texto("A\xf1o \x80 caf\xe9");  // a repeated string is shared
    hoja.salta();                       // a blank date leaves the cell empty
    hoja.numero(-0.01);

    escribe_y_lee(hoja, "Z_ABC_0001_0002");
    std::vector<std::string> esperado = {
        "hoja:Z_ABC_0001_0002",
        "t:maquina\tt:fecha\tt:exento",
        "t:A\xc3\xb1o \xe2\x82\xac caf\xc3\xa9\tf:2024-01-31\tn:1234.56",
        "t:A\xc3\xb1o \xe2\x82\xac caf\xc3\xa9\tv:\tn:-0.01",
    };
    EXPECT_EQ(xlrd, esperado);

    esperado.erase(esperado.begin());
    EXPECT_EQ(freexl, esperado);
}

TEST_F(Xls, MuchasCadenasSiguenEnRegistrosDeContinuacion) {
    // 3,000 distinct strings and one of 4,500 characters (9,000 bytes) overflow one SST
    // record several times; the long one is split across two records.
    HojaXls hoja;
    std::vector<std::string> textos;
    for (int i = 0; i < 3000; ++i) textos.push_back("Z" + ceros(i, 6) + "\xd1");
    textos.insert(textos.begin() + 1500, std::string(4500, 'x'));
    for (const auto& t : textos) {
        hoja.nueva_fila();
        hoja.texto(t);
    }
    escribe_y_lee(hoja, "grande");
    ASSERT_EQ(xlrd.size(), textos.size() + 1);
    ASSERT_EQ(freexl.size(), textos.size());
    for (size_t i = 0; i < textos.size(); ++i) {
        std::string e = "t:" + utf8_de_1252(textos[i]);
        EXPECT_EQ(xlrd[i + 1], e) << i;
        EXPECT_EQ(freexl[i], e) << i;
    }
}

// The export finds each record's values by name in whatever order they
// come, alike from a vector of records and from records made one at a time
// into one buffer; its table copied from the file written with those
// records (after one more) is the one it would write.
TEST_F(Xls, LaExportacionEsLaMismaConRegistrosHechosUnoAUno) {
    const std::vector<dbf::Campo> campos = {dbf::campo_c("maquina", 10), dbf::campo_c("zeta", 4),
                                            dbf::campo_n("monto", 12, 2), dbf::campo_d("fecha")};
    std::vector<dbf::Valores> todos = {
        {{"zeta", "0000"}},
        {{"maquina", "A1"}, {"zeta", "0001"}, {"monto", 1.5}, {"fecha", dbf::Fecha{2024, 1, 31}}},
        {{"zeta", "0002"}, {"MONTO", 2.25}, {"maquina", "A1"}},
        {{"fecha", dbf::Fecha{2024, 2, 29}}, {"maquina", "B2"}, {"zeta", "0003"}, {"monto", 3.0}}};
    const std::vector<dbf::Valores> registros(todos.begin() + 1, todos.end());
    const dbf::Lote hechos(registros.size(),
                           [&](std::size_t i, dbf::Valores& v) { v = registros[i]; });
    std::string error;
    bool creada = false;
    dbf::Tabla::Archivo hecho;
    ASSERT_TRUE(dbf::Tabla::crea_con(dir / "todos.dbf", campos, todos, error, creada, &hecho))
        << error;
    ASSERT_TRUE(exporta_valores(registros, campos, dir / "a", "Z", error)) << error;
    ASSERT_TRUE(exporta_valores(hechos, campos, dir / "b", "Z", error)) << error;
    ASSERT_TRUE(exporta_valores(hechos, campos, dir / "c", "Z", error, &hecho)) << error;
    for (const char* f : {"Z.dbf", "Z.xls"}) {
        const auto esperado = lee_archivo(dir / "a" / f);
        ASSERT_TRUE(esperado) << f;
        EXPECT_EQ(lee_archivo(dir / "b" / f), esperado) << f;
        EXPECT_EQ(lee_archivo(dir / "c" / f), esperado) << f;
    }
    EXPECT_EQ(lee_con_freexl(dir / "b" / "Z.xls"),
              (std::vector<std::string>{
                  "t:maquina\tt:zeta\tt:monto\tt:fecha", "t:A1\tt:0001\tn:1.50\tf:2024-01-31",
                  "t:A1\tt:0002\tn:2.25\tv:", "t:B2\tt:0003\tn:3.00\tf:2024-02-29"}));
}

// Z records exported straight from their members make the files their
// values make: blank and empty texts, a Z without a date, a field named in
// other letters, one no record has, in any order, and only those asked for.
TEST_F(Xls, LosRegistrosZSeExportanComoSusValores) {
    std::vector<RegistroZ> registros(4);
    for (std::size_t i = 0; i < registros.size(); ++i) {
        auto& z = registros[i];
        z.maquina = "EOA7001234";
        z.zeta = ceros(static_cast<long long>(i + 1), 4);
        z.fecha = dbf::Fecha{2024, 1, static_cast<int>(i + 1)};
        z.desde = "0000000" + std::to_string(i);
        z.hasta = "   ";
        for (std::size_t k = 0; k < z.montos.size(); ++k) z.montos[k] = 0.01 * (k + 1) + i;
    }
    registros[1].fecha = {};
    registros[2].maquina.clear();
    registros[3].desde = "12  ";
    // Every field a record has, the amounts first and from the last, then
    // the texts and the date, and one more.
    std::vector<dbf::Campo> campos;
    for (std::size_t k = campos_monto.size(); k-- > 0;)
        campos.push_back(dbf::campo_n(k == 3 ? "IVA_A" : campos_monto[k], 14, 2));
    for (const char* n : {"Zeta", "maquina", "desde", "hasta"})
        campos.push_back(dbf::campo_c(n, 10));
    campos.insert(campos.begin() + 5, dbf::campo_d("fecha"));
    campos.push_back(dbf::campo_c("otro", 3));
    const std::vector<std::size_t> cuales = {0, 1, 3, 2};
    const dbf::Lote valores(cuales.size(), [&](std::size_t i, dbf::Valores& v) {
        valores_en(registros[cuales[i]], v);
    });
    std::string error;
    ASSERT_TRUE(exporta_valores(valores, campos, dir / "a", "Z", error)) << error;
    ASSERT_TRUE(exporta_zetas(registros, cuales, campos, dir / "b", "Z", error)) << error;
    for (const char* f : {"Z.dbf", "Z.xls"}) {
        const auto esperado = lee_archivo(dir / "a" / f);
        ASSERT_TRUE(esperado) << f;
        EXPECT_EQ(lee_archivo(dir / "b" / f), esperado) << f;
    }
    const auto filas = lee_con_freexl(dir / "b" / "Z.xls");
    ASSERT_EQ(filas.size(), 5u);
    EXPECT_EQ(filas[0].substr(0, 32), "t:vnc_igtf\tt:nc_igtf\tt:vigtf\tt:i") << filas[0];
    // Z 2 without its date, the last row Z 3 without its machine.
    EXPECT_NE(filas[2].find("n:1.16\tv:\tn:1.15"), std::string::npos) << filas[2];
    EXPECT_NE(filas[2].find("\tt:0002\tt:EOA7001234\tt:00000001\tv:\tv:"), std::string::npos)
        << filas[2];
    EXPECT_NE(filas[3].find("\tt:0004\tt:EOA7001234\tt:12\tv:\tv:"), std::string::npos) << filas[3];
    EXPECT_NE(filas[4].find("\tt:0003\tv:\tt:00000002\tv:\tv:"), std::string::npos) << filas[4];
}

TEST_F(Xls, MasFilasQueLasDelFormatoSeRechazan) {
    HojaXls hoja;
    for (int i = 0; i < 65537; ++i) hoja.nueva_fila();
    EXPECT_FALSE(libro_xls(hoja, "x").has_value());
    std::string error;
    EXPECT_FALSE(escribe_xls("/nonexistent/dir/x.xls", hoja, "x", error));
    EXPECT_FALSE(error.empty());
}
