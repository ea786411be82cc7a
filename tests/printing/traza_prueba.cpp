#include "printing/traza_biblioteca.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tarvesk {
namespace {

namespace fs = std::filesystem;

std::string contenido(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The libraries' lines go to the trace, the program's own to standard
// output, operation by operation or for a whole stretch; and each
// operation's lines are in the trace as soon as it returns.
TEST(TrazaBiblioteca, CadaLineaVaASuSitio) {
    fs::path dir = fs::temp_directory_path() / ("tarvesk-traza-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::fflush(stdout);
    int terminal = ::dup(STDOUT_FILENO);
    int salida = ::open((dir / "salida.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(terminal, 0);
    ASSERT_GE(salida, 0);
    ::dup2(salida, STDOUT_FILENO);
    ::close(salida);

    std::string error;
    bool desviada = TrazaBiblioteca::desvia_a(dir / "traza.log", error);
    std::string tras_la_primera;
    std::printf("nuestra 1\n");
    {
        TrazaBiblioteca::Seguido tramo;
        {
            TrazaBiblioteca::Durante d;
            std::printf("biblioteca 1\n");
        }
        tras_la_primera = contenido(dir / "traza.log");
        {
            TrazaBiblioteca::Durante d;
            std::printf("biblioteca 2\n");
        }
    }
    std::printf("nuestra 2\n");
    {
        TrazaBiblioteca::Durante d;
        std::printf("biblioteca 3\n");
    }
    std::printf("nuestra 3\n");
    std::fflush(stdout);
    TrazaBiblioteca::restablece();
    ::dup2(terminal, STDOUT_FILENO);
    ::close(terminal);

    ASSERT_TRUE(desviada) << error;
    EXPECT_EQ(tras_la_primera, "biblioteca 1\n");
    EXPECT_EQ(contenido(dir / "traza.log"), "biblioteca 1\nbiblioteca 2\nbiblioteca 3\n");
    EXPECT_EQ(contenido(dir / "salida.txt"), "nuestra 1\nnuestra 2\nnuestra 3\n");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tarvesk
