#pragma once
// A throw-away installation for one test: pristine copies in origen/, the
// working and base folder at its root, a clock that never waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "comun/avisos_grabados.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/esquemas.h"
#include "data/tablas.h"

namespace tarvesk::prueba {

class Instalacion : public ::testing::Test {
  protected:
    std::filesystem::path raiz;
    Estado e;
    AvisosGrabados avisos;
    RelojFalso reloj;
    Tablas t{e, avisos, reloj};

    void SetUp() override {
        raiz = std::filesystem::temp_directory_path() /
               ("tarvesk-zetas-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(raiz);
        std::filesystem::create_directories(raiz);
        std::string error;
        ASSERT_TRUE(crea_origen(raiz / "origen", error)) << error;
        e.zubica = e.c_carpeta = raiz.string() + "/";
        e.c_micarpeta = raiz.string();
        e.zudat = raiz.string() + "/datos/";
        ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    }
    void TearDown() override {
        t.cierra_todas();
        std::filesystem::remove_all(raiz);
    }

    void escribe(const std::string& nombre, const std::string& texto) {
        std::ofstream(raiz / nombre, std::ios::binary) << texto;
    }
    // The lines of `fiscal` that are not marked deleted.
    std::vector<std::string> fiscal() {
        std::vector<std::string> l;
        EXPECT_TRUE(t.abrir("fiscal"));
        t.actual().recorre([&](dbf::Tabla& f) {
            l.push_back(f.texto("linea").substr(0, f.texto("linea").find_last_not_of(' ') + 1));
            return true;
        });
        return l;
    }
};

}  // namespace tarvesk::prueba
