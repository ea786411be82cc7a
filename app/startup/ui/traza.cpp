#include "traza.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace tarvesk::ui {

void traza_arranque(const char* paso) {
    static const bool activa = std::getenv("TARVESK_TRAZA") != nullptr;
    if (!activa) return;
    // The age of the process: its start time in /proc (clock ticks since
    // boot) against the boot-relative clock, so the loader's and Qt's own
    // start count too.
    long long inicio_ticks = 0;
    if (std::FILE* f = std::fopen("/proc/self/stat", "r")) {
        char buf[1024];
        size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // Field 22 (starttime), counted after the closing parenthesis of the name.
        char* p = buf;
        for (char* q = buf; *q; ++q)
            if (*q == ')') p = q;
        int campo = 2;
        for (char* q = p; *q && campo < 22; ++q)
            if (*q == ' ' && ++campo == 22) inicio_ticks = std::strtoll(q + 1, nullptr, 10);
    }
    timespec ahora{};
    clock_gettime(CLOCK_BOOTTIME, &ahora);
    double ms = ahora.tv_sec * 1000.0 + ahora.tv_nsec / 1e6 -
                inicio_ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::fprintf(stderr, "tarvesk: %s %.0f ms\n", paso, ms);
}

}  // namespace tarvesk::ui
