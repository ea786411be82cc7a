#pragma once
// The printer family as the Z forms tell them apart.
#include <string_view>

namespace tarvesk {

enum class Familia { pnp, factory, dornix };

// `c_modelo`: "1" PNP, "2" The Factory, anything else Dornix.
inline Familia familia_de(std::string_view c_modelo) {
    if (c_modelo == "1") return Familia::pnp;
    if (c_modelo == "2") return Familia::factory;
    return Familia::dornix;
}

}  // namespace tarvesk
