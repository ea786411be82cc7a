// The document reader: a billing program's file split into lines, each line
// normalised and recognised, its fields read, and the whole loaded into fiscal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "carpeta.h"
#include "comun/avisos_grabados.h"
#include "comun/estado.h"
#include "comun/reloj.h"
#include "data/esquemas.h"
#include "data/tablas.h"
#include "printing/documento.h"
#include "printing/importa.h"

using namespace tarvesk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    static Estado e = [] {
        Estado x;
        x.zubica = fuzz::carpeta().string() + "/";
        x.c_carpeta = x.zubica;
        x.zudat = x.zubica + "datos/";
        x.swexclusivo = true;  // as the monitor holds fiscal while it reads a document
        return x;
    }();
    static AvisosGrabados avisos;
    static RelojFalso reloj;
    static Tablas t{e, avisos, reloj};
    static int corridas = 0;
    std::string_view texto(reinterpret_cast<const char*>(datos), n);

    (void)completo(texto, false);
    (void)completo(texto, true);
    for (const auto& cruda : lineas_de(texto)) {
        std::string l = normaliza(cruda);
        (void)reconoce(l);
        (void)impuesto_de(l);
        (void)cierre_de(l, false);
        (void)cierre_de(l, true);
        (void)reimpresion_por_numero(l);
        for (auto etiqueta : {"<RAZON ", "<RIF ", "<CANTIDAD ", "<MONTO ", "<DESCRIPCION ",
                              "<ARCHIVO-SALIDA ", "<DESDE ", "<HASTA "})
            (void)valor(f_saca(etiqueta, l));
    }

    // fiscal keeps every earlier document's rows as deleted: start anew now and then.
    if ((corridas++ == 0 || t.actual().cuenta() > 256) && !t.crea("fiscal", campos_de("fiscal")))
        abort();
    const auto archivo = fuzz::carpeta() / "documento.txt";
    fuzz::escribe(archivo, texto);
    std::string error;
    if (!importa_fiscal(t, archivo, error)) abort();  // every text fits in fiscal
    avisos.mensajes.clear();
    return 0;
}
