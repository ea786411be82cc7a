#pragma once
// Progress and failure lines on standard output; the host does not read them.

namespace dn {

void sTraza(const char* formato, ...) __attribute__((format(gnu_printf, 1, 2)));

}  // namespace dn
