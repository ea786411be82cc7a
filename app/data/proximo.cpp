#include "data/tablas.h"

namespace tarvesk {

std::string proximo(std::string_view contador) {
    std::string r(contador);
    for (auto i = r.size(); i-- > 0;) {
        char& c = r[i];
        if ((c >= '0' && c <= '8') || (c >= 'A' && c <= 'Y')) {
            ++c;
            break;
        }
        if (c == '9')
            c = '0';
        else if (c == 'Z')
            c = 'A';
        // Anything else is no digit of the counter: the carry passes over it.
    }
    return r;
}

}  // namespace tarvesk
