#include "data/sobrescribe.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "apoyo.h"
#include "data/dbf.h"

namespace tarvesk {
namespace {

using prueba::Carpeta;
using prueba::lee_archivo;
namespace fs = std::filesystem;

// Written over, not emptied first: nothing of a longer old content may stay,
// and the file is the same one (its links and permissions kept).
TEST(Sobrescribe, DejaSoloLoNuevoEnElMismoArchivo) {
    Carpeta c;
    struct Caso {
        const char* antes;  // nullptr: no file yet
        std::string nuevo;
    } casos[] = {
        {nullptr, "nuevo"},
        {"un texto viejo bastante mas largo", "corto"},
        {"viejo", "un texto nuevo mas largo que el viejo"},
        {"igual", "IGUAL"},
        {"algo", ""},
    };
    for (const auto& k : casos) {
        const fs::path ruta = c / "archivo.txt";
        fs::remove(ruta);
        struct stat antes {};
        if (k.antes) {
            std::ofstream(ruta, std::ios::binary) << k.antes;
            fs::permissions(ruta, fs::perms::owner_read | fs::perms::owner_write);
            ASSERT_EQ(::stat(ruta.c_str(), &antes), 0);
        }
        int causa = -1;
        ASSERT_TRUE(sobrescribe(ruta, k.nuevo, causa)) << causa;
        EXPECT_EQ(causa, 0);
        EXPECT_EQ(lee_archivo(ruta), k.nuevo) << (k.antes ? k.antes : "(nuevo)");
        if (k.antes) {
            struct stat despues {};
            ASSERT_EQ(::stat(ruta.c_str(), &despues), 0);
            EXPECT_EQ(despues.st_ino, antes.st_ino);
            EXPECT_EQ(despues.st_mode & 0777, 0600u);
        }
    }
    int causa = 0;
    EXPECT_FALSE(sobrescribe(c / "no" / "existe.txt", "x", causa));
    EXPECT_EQ(causa, ENOENT);
}

// A table made again over a bigger one of the same name is the new table alone.
TEST(Sobrescribe, TablaNuevaSobreUnaMayor) {
    Carpeta c;
    const std::vector<dbf::Campo> campos = {dbf::campo_c("linea", 40)};
    std::string error;
    ASSERT_TRUE(dbf::Tabla::crea(c / "t.dbf", campos, error)) << error;
    {
        auto t = dbf::Tabla::abre(c / "t.dbf", dbf::Apertura::exclusiva, error);
        ASSERT_TRUE(t) << error;
        ASSERT_TRUE(t->agrega_lote(std::vector<dbf::Valores>(50, {{"linea", "registro"}})));
    }
    ASSERT_TRUE(dbf::Tabla::crea(c / "t.dbf", campos, error)) << error;
    ASSERT_TRUE(dbf::Tabla::crea(c / "limpia.dbf", campos, error)) << error;
    EXPECT_EQ(lee_archivo(c / "t.dbf"), lee_archivo(c / "limpia.dbf"));
    auto t = dbf::Tabla::abre(c / "t.dbf", dbf::Apertura::exclusiva, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->cuenta(), 0u);
}

}  // namespace
}  // namespace tarvesk
