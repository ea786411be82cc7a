// tarvesk-cli traducir on the committed sample documents, as an author runs it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "comun/avisos_grabados.h"
#include "comun/reloj.h"
#include "data/esquemas.h"
#include "data/tablas.h"
#include "printing/documento.h"
#include "printing/muestra_filas.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

struct Salida {
    std::vector<std::string> lineas;
    int rc = -1;
};

Salida corre(const std::string& args) {
    std::string orden = std::string(TARVESK_BIN) + "/tarvesk-cli traducir " + args + " 2>/dev/null";
    Salida s;
    FILE* p = ::popen(orden.c_str(), "r");
    if (!p) return s;
    std::string actual;
    for (int c; (c = std::fgetc(p)) != EOF;) {
        if (c == '\n') {
            s.lineas.push_back(actual);
            actual.clear();
        } else {
            actual += static_cast<char>(c);
        }
    }
    s.rc = WEXITSTATUS(::pclose(p));
    return s;
}

std::string ejemplo(const char* nombre) {
    return std::string(TARVESK_FUENTES) + "/examples/" + nombre;
}

TEST(Traducir, DocumentosDeMuestraPorFamilia) {
    struct Caso {
        const char *archivo, *familia;
        std::size_t filas;
        const char *primera, *ultima;
    } casos[] = {
        {"factura.txt", "1", 8, "PFabrefiscal", "{\"paso\":\"llamada\",\"operacion\":\"PFtotal\""},
        {"factura.txt", "2", 10, "iR*J-12345678-9", "\"argumentos\":[\"101\"]"},
        {"devolucion.txt", "3", 4, "\"200915\",\"1015\"", "PFtotal"},
        {"devolucion.txt", "2", 9, "iR*V-12345678", "\"101\""},
        {"factura_divisas.txt", "1", 4, "AGUILA", "\"E|U|500\""},
        {"factura_divisas.txt", "2", 8, "iR*J-30123456-7", "\"199\""},
        {"factura_divisas.txt", "3", 5, "DISTRIBUIDORA", "PFtotal"},
        {"reporte_x.txt", "2", 1, "I0X", "I0X"},
        {"reporte_z.txt", "3", 1, "PFrepz", "PFrepz"},
    };
    for (const auto& c : casos) {
        Salida s = corre(ejemplo(c.archivo) + " --json --familia " + c.familia);
        std::string caso = std::string(c.archivo) + " " + c.familia;
        EXPECT_EQ(s.rc, 0) << caso;
        ASSERT_EQ(s.lineas.size(), c.filas) << caso;
        EXPECT_NE(s.lineas.front().find(c.primera), std::string::npos) << s.lineas.front();
        EXPECT_NE(s.lineas.back().find(c.ultima), std::string::npos) << s.lineas.back();
    }
    // Windows-1252 comes out as UTF-8: the sample's Ñ.
    Salida s = corre(ejemplo("factura.txt") + " --familia 1");
    ASSERT_FALSE(s.lineas.empty());
    EXPECT_NE(s.lineas[0].find("LA \xC3\x91"
                               "APA. C.A."),
              std::string::npos)
        << s.lineas[0];
    EXPECT_NE(s.lineas[0].find("\tFACTURA / PANADERIA"), std::string::npos);
}

TEST(Traducir, RechazaLoQueElMonitorNoTomaria) {
    fs::path dir = fs::temp_directory_path() / ("tarvesk-traducir-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "vacio.txt");
    std::ofstream(dir / "incompleto.txt", std::ios::binary) << "<FACTURA>\r\n<RENGLON>\r\n";
    EXPECT_EQ(corre((dir / "vacio.txt").string()).rc, 1);
    EXPECT_EQ(corre((dir / "no-existe.txt").string()).rc, 1);
    Salida inc = corre((dir / "incompleto.txt").string() + " --familia 3");
    EXPECT_EQ(inc.rc, 1);
    EXPECT_EQ(inc.lineas.size(), 2u);  // the rows are still shown
    EXPECT_EQ(corre(ejemplo("factura.txt") + " --familia 4").rc, 2);
    EXPECT_EQ(corre("").rc, 2);
    fs::remove_all(dir);
}

// What prints but is probably a mistake is told, inside --json too, and
// the file is still accepted; a refused one is not.
TEST(Traducir, AvisaLoQueParecenErroresYRechazaLasFaltas) {
    fs::path dir = fs::temp_directory_path() / ("tarvesk-avisos-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "aviso.txt", std::ios::binary)
        << "<FACTURA><RIF J-1><RAZON A>\r\n"
           "<RENGLON><DESCRIPCION PAN><CANTIDAD 1><MONTO 1.00><COLOR AZUL>\r\n<FIN>\r\n";
    std::ofstream(dir / "malo.txt", std::ios::binary)
        << "<FACTURA><RIF J-1><RAZON A>\r\n<RENGLON><DESCRIPCION PAN><MONTO 1.00>\r\n<FIN>\r\n";
    for (const char* f : {"1", "2", "3"}) {
        Salida a = corre((dir / "aviso.txt").string() + " --json --familia " + f);
        EXPECT_EQ(a.rc, 0) << f;
        ASSERT_FALSE(a.lineas.empty());
        EXPECT_EQ(a.lineas.back(),
                  "{\"aviso\":{\"linea\":2,\"texto\":\"<RENGLON><DESCRIPCION PAN><CANTIDAD 1>"
                  "<MONTO 1.00><COLOR AZUL>\",\"motivo\":\"etiqueta desconocida <COLOR: no se "
                  "imprime\"}}");
        Salida m = corre((dir / "malo.txt").string() + " --json --familia " + f);
        EXPECT_EQ(m.rc, 1) << f;
        ASSERT_FALSE(m.lineas.empty());
        EXPECT_NE(m.lineas.back().find("{\"rechazo\":{\"linea\":2,"), std::string::npos);
        EXPECT_NE(m.lineas.back().find("falta el campo CANTIDAD"), std::string::npos);
    }
    fs::remove_all(dir);
}

// An installation's settings are read and nothing of it changes.
TEST(Traducir, LeeUnaInstalacionSinTocarla) {
    fs::path dir =
        fs::temp_directory_path() / ("tarvesk-instalacion-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(crea_origen(dir / "origen", error)) << error;
    {
        Estado e;
        e.zubica = e.c_carpeta = dir.string() + "/";
        e.zudat = e.zubica + "datos/";
        AvisosGrabados avisos;
        RelojFalso reloj;
        Tablas t(e, avisos, reloj);
        ASSERT_TRUE(t.abrir("ximpresora"));
        ASSERT_TRUE(t.actual().primero());
        ASSERT_TRUE(t.actual().reemplaza({{"modelo", "1"}, {"pie1", "Gracias"}}));
        ASSERT_TRUE(t.abrir("xcontrol"));
        ASSERT_TRUE(t.actual().primero());
        ASSERT_TRUE(t.actual().reemplaza("contribuye", true));
    }
    std::map<fs::path, std::string> antes;
    for (const auto& f : fs::recursive_directory_iterator(dir))
        if (f.is_regular_file()) antes[f.path()] = *lee_archivo(f.path());

    Salida s = corre(ejemplo("factura_divisas.txt") + " --carpeta " + dir.string());
    EXPECT_EQ(s.rc, 0);  // a special taxpayer's file closes with DIVISAS
    ASSERT_EQ(s.lineas.size(), 5u);
    EXPECT_EQ(s.lineas[3].rfind("PFTfiscal(\"Gracias\")", 0), 0u) << s.lineas[3];
    EXPECT_EQ(corre(ejemplo("factura.txt") + " --carpeta " + dir.string()).rc, 1);

    std::map<fs::path, std::string> despues;
    for (const auto& f : fs::recursive_directory_iterator(dir))
        if (f.is_regular_file()) despues[f.path()] = *lee_archivo(f.path());
    EXPECT_EQ(antes, despues);
    fs::remove_all(dir);
}

TEST(MuestraFilas, JsonEscapaYDecodifica) {
    Fila f = llamada("PFabrefiscal", {"A\"B\\C\x01", "\xD1\x80"}, "FACTURA\rX", "<FACTURA>");
    EXPECT_EQ(
        json_de(f),
        "{\"paso\":\"llamada\",\"operacion\":\"PFabrefiscal\",\"argumentos\":[\"A\\\"B\\\\C"
        "\\u0001\",\"\xC3\x91\xE2\x82\xAC\"],\"linea\":\"PFabrefiscal(\\\"A\\\"B\\\\C\\u0001\\\", "
        "\\\"\xC3\x91\xE2\x82\xAC\\\")\",\"imprime\":\"FACTURA\\rX\",\"recibe\":\"<FACTURA>\"}");
    Fila g = guardar_buffer("Z0012.TXT", "Grabando Memoria Z", "<MEMORIA-ZETA / NUMERO>");
    EXPECT_NE(json_de(g).find("\"paso\":\"guardar_buffer\",\"operacion\":\"\",\"argumentos\":"
                              "[\"Z0012.TXT\"]"),
              std::string::npos);
}

}  // namespace
}  // namespace tarvesk
