#include "transporte.h"

namespace dn {

const Transporte& sTransporte() {
    return estado.transporte == 1 ? kTcp : kSerie;
}

}  // namespace dn
