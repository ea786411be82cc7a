// Trace lines to a standard output that nobody reads any more.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "driver/dn.h"
#include "driver/estado.h"
#include "driver/traza.h"

namespace {

bool pendiente() {
    sigset_t p;
    sigpending(&p);
    return sigismember(&p, SIGPIPE) == 1;
}

// Runs cuerpo in a child whose standard output is a pipe without reader and
// whose SIGPIPE is at its default (which ends the process); the child's exit
// code is cuerpo's result, 128 + n when signal n ended it.
int en_hijo_sin_lector(bool bloqueada_y_pendiente, int (*cuerpo)()) {
    int p[2];
    if (pipe(p) != 0) return -1;
    const pid_t hijo = fork();
    if (hijo == 0) {
        close(p[0]);
        dup2(p[1], 1);
        signal(SIGPIPE, SIG_DFL);
        if (bloqueada_y_pendiente) {
            sigset_t s;
            sigemptyset(&s);
            sigaddset(&s, SIGPIPE);
            sigprocmask(SIG_BLOCK, &s, nullptr);
            raise(SIGPIPE);
        }
        _exit(cuerpo());
    }
    close(p[0]);
    close(p[1]);
    int st = 0;
    waitpid(hijo, &st, 0);
    return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : WEXITSTATUS(st);
}

// The host's mask as it was, no SIGPIPE left behind: 0; else which fault.
int trazas_sin_sigpipe() {
    sigset_t antes, despues;
    sigprocmask(SIG_SETMASK, nullptr, &antes);
    for (int i = 0; i < 3; ++i) dn::sTraza("linea de traza %d\n", i);
    char puerto[] = "999";
    if (std::string(PFabrepuerto(puerto)) != "ER") return 3;
    sigprocmask(SIG_SETMASK, nullptr, &despues);
    if (sigismember(&despues, SIGPIPE) != sigismember(&antes, SIGPIPE)) return 4;
    struct sigaction sa {};
    sigaction(SIGPIPE, nullptr, &sa);
    if (sa.sa_handler != SIG_DFL) return 5;
    return pendiente() ? 6 : 0;
}

// A host that blocked SIGPIPE and has one pending keeps it.
int la_del_anfitrion_queda() {
    dn::sTraza("linea de traza\n");
    return pendiente() ? 0 : 7;
}

TEST(Traza, UnaSalidaSinLectorNoTerminaAlAnfitrion) {
    dn::sReiniciar_Estado();
    EXPECT_EQ(en_hijo_sin_lector(false, trazas_sin_sigpipe), 0);
    EXPECT_EQ(en_hijo_sin_lector(true, la_del_anfitrion_queda), 0);
    // Without the guard the same child ends by the signal: the fixture shows the fault.
    EXPECT_EQ(en_hijo_sin_lector(false,
                                 [] {
                                     std::printf("sin guarda\n");
                                     std::fflush(stdout);
                                     return 0;
                                 }),
              128 + SIGPIPE);
}

}  // namespace
