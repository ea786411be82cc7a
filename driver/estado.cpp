#include "estado.h"

namespace dn {

EstadoDN estado;

void sReiniciar_Estado() {
    estado = EstadoDN{};
}

}  // namespace dn
