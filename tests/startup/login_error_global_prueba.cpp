#include <gtest/gtest.h>

#include "../data/apoyo.h"
#include "comun/ajustes.h"
#include "startup/error_global.h"
#include "startup/inicio.h"

namespace tarvesk {
namespace {

TEST(ErrorGlobal, NueveLineasConLosDatosDeSoporteDeLaInstalacion) {
    prueba::Carpeta c;
    Estado e;
    carpetas_de(e, c.ruta());
    ASSERT_TRUE(escribe_ajuste(ajustes_instalacion(e), "telefono_soporte", "0251-5550000"));
    ASSERT_TRUE(escribe_ajuste(ajustes_instalacion(e), "mensajeria_soporte", "0424-5551111"));
    auto s = lee_datos_soporte(e);
    EXPECT_EQ(s.fabricante, DatosSoporte{}.fabricante);
    ErrorGlobal err{1098,
                    "tabla da\xF1"
                    "ada",
                    "clic en menu1",
                    0,
                    "inicio",
                    "fiscal"};
    EXPECT_EQ(texto_error_global(err, s),
              "COMUNIQUESE CON SOPORTE AL 0251-5550000 Y\r"
              "TOME NOTA DE LA SIGUIENTE INFORMACION\r"
              "Nro. de Error: 1098\r"
              "Mensage del Error: tabla da\xF1"
              "ada\r"
              "Linea con el error: clic en menu1\r"
              "Nro de Linea del error: 0\r"
              "Error ubicado en: inicio\r"
              "Area en uso: fiscal\r"
              "Puede tomar un Capture y enviarlo al WS 0424-5551111");
}

}  // namespace
}  // namespace tarvesk
