// The simulator program stops on SIGTERM or SIGINT at any moment: while it
// starts, while it reads control lines and after its standard input closed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Sim {
    pid_t pid = -1;
    int entrada = -1;  // its standard input, -1 when closed at start
    int salida = -1;   // its standard output

    // stdin: a pipe kept open, or /dev/null (closed from the start).
    Sim(const fs::path& carpeta, bool con_entrada) {
        int e[2], s[2];
        if (pipe(e) != 0 || pipe(s) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            if (con_entrada) {
                dup2(e[0], 0);
            } else {
                int nulo = open("/dev/null", O_RDONLY);
                dup2(nulo, 0);
            }
            dup2(s[1], 1);
            close(e[0]);
            close(e[1]);
            close(s[0]);
            close(s[1]);
            execl(TARVESK_BANCO "/dornix-sim", "dornix-sim", "--carpeta", carpeta.c_str(), nullptr);
            _exit(127);
        }
        close(e[0]);
        close(s[1]);
        entrada = con_entrada ? e[1] : -1;
        if (!con_entrada) close(e[1]);
        salida = s[0];
    }
    ~Sim() {
        if (entrada >= 0) close(entrada);
        close(salida);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Its first output line (the device), once it serves.
    bool sirve() {
        std::string l;
        char c;
        while (read(salida, &c, 1) == 1)
            if (c == '\n')
                return l.rfind("DN_COM1=", 0) == 0;
            else
                l += c;
        return false;
    }
    // Exit status within two seconds, or -1 (still running).
    int termina() {
        for (int i = 0; i < 200; ++i) {
            int st = 0;
            if (waitpid(pid, &st, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
};

TEST(ParadaDelSimulador, TerminaConSigtermEnCualquierMomento) {
    const fs::path carpeta = fs::temp_directory_path() / ("dornix-sim-" + std::to_string(getpid()));
    fs::create_directories(carpeta);
    for (bool con_entrada : {false, true})
        for (auto senal : {SIGTERM, SIGINT}) {
            // At once (before the handlers may be set), then after it serves,
            // with small shifts so the signal lands between a test and a wait.
            for (int intento = 0; intento < 12; ++intento) {
                Sim s(carpeta, con_entrada);
                if (intento > 0) {
                    ASSERT_TRUE(s.sirve());
                    std::this_thread::sleep_for(std::chrono::microseconds(intento * 300));
                }
                if (con_entrada && intento % 3 == 2) {
                    ASSERT_EQ(write(s.entrada, "falla ocupada:10\n", 17), 17);
                }
                kill(s.pid, senal);
                const int r = s.termina();
                EXPECT_TRUE(r == 0 || (intento == 0 && r == 128 + senal))
                    << "entrada " << con_entrada << " senal " << senal << " intento " << intento
                    << ": " << r;
            }
        }
    fs::remove_all(carpeta);
}

}  // namespace
