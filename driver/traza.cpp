#include "traza.h"

#include <cstdarg>
#include <cstdio>

namespace dn {

void sTraza(const char* formato, ...) {
    va_list args;
    va_start(args, formato);
    std::vfprintf(stdout, formato, args);
    va_end(args);
    std::fflush(stdout);
}

}  // namespace dn
