// A settings table damaged in each way a header can be: tarvesk-cli names the
// file and the reason, goes on with the defaults, and never reads past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/apoyo.h"

namespace tarvesk {
namespace {

namespace fs = std::filesystem;
const fs::path bin = TARVESK_BIN;

int corre(const std::string& orden, std::string& salida) {
    salida.clear();
    FILE* p = ::popen((orden + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char b[4096];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, p)) > 0;) salida.append(b, n);
    return ::pclose(p);
}

TEST(TablaDanada, EstadoDiceQueArchivoYPorQue) {
    prueba::Carpeta c;
    const fs::path dir = c / "inst";
    std::string salida;
    const std::string ajusta = (bin / "ajusta-instalacion").string() + " " + dir.string();
    ASSERT_EQ(corre((bin / "tarvesk-cli").string() + " instalar " + dir.string(), salida), 0)
        << salida;
    ASSERT_EQ(corre(ajusta + " ximpresora modelo=1 puerto=COM3", salida), 0) << salida;
    ASSERT_EQ(corre(ajusta + " xsistema tiempo=1", salida), 0) << salida;
    const fs::path xsistema = dir / "sistema/xsistema.dbf";
    const std::string bueno = prueba::lee_archivo(xsistema);
    ASSERT_EQ(bueno.size(), 1100u) << "the fields of xsistema changed: adjust the offsets";

    // Descriptor k starts at 32 + 32 k: 0 TIEMPO N(3), 1 ARCHIFIS C(150),
    // 11 MINIMIZA L, 16 SOMBRA N(1) (the record's last byte).
    auto con = [&](std::size_t donde, std::string bytes) {
        std::string s = bueno;
        return s.replace(donde, bytes.size(), bytes);
    };
    struct Caso {
        std::string contenido;
        const char* motivo;  // as the terminal shows it
    };
    const std::vector<Caso> casos = {
        {con(32 + 16 * 32 + 18, "\x0c"),
         "el campo SOMBRA es autoincremental sin ser un entero de 4 bytes"},
        {con(32 + 32 + 17, "\x03"), "el campo ARCHIFIS tiene decimales imposibles (3)"},
        {con(32 + 11 * 32 + 16, "\x02"), "el campo MINIMIZA tiene una longitud imposible (2)"},
        {con(32 + 11, "X"), "el campo TIEMPO es de un tipo desconocido (0x58)"},
        {con(4, "\x05"), "la cabecera declara 5 registros y el archivo solo contiene 1"},
        {con(8, "\xff\xff"), "la longitud de la cabecera (65535) excede el archivo (1100 bytes)"},
        {con(10, std::string("\x64\x00", 2)),
         "los campos (259 bytes) no caben en el registro (100 bytes)"},
        {con(8, std::string("\x40\x02", 2)), "falta la marca de fin de los campos"},
        {bueno.substr(0, 31), "la cabecera est\u00e1 incompleta (31 bytes)"},
    };
    for (const auto& k : casos) {
        prueba::escribe_archivo(xsistema, k.contenido);
        corre((bin / "tarvesk-cli").string() + " estado --carpeta " + dir.string(), salida);
        const std::string esperado = "Error abriendo el archivo: \n" + xsistema.string() +
                                     "\nEl archivo " + xsistema.string() +
                                     " est\u00e1 da\u00f1ado: " + k.motivo + "\n";
        EXPECT_NE(salida.find(esperado), std::string::npos) << k.motivo << "\n" << salida;
        EXPECT_NE(
            salida.find("Verifique sus Datos. Error abriendo el archivo: \n" + xsistema.string()),
            std::string::npos)
            << salida;
        EXPECT_EQ(prueba::lee_archivo(xsistema), k.contenido) << "opening never writes";
    }
}

}  // namespace
}  // namespace tarvesk
