#include "startup/error_global.h"

#include "comun/ajustes.h"

namespace tarvesk {

DatosSoporte lee_datos_soporte(const Estado& e) {
    DatosSoporte d;
    toma_ajustes(lee_ajustes(ajustes_instalacion(e)), {{"telefono_soporte", &d.telefono},
                                                       {"mensajeria_soporte", &d.mensajeria},
                                                       {"fabricante", &d.fabricante},
                                                       {"web", &d.web},
                                                       {"credito", &d.credito},
                                                       {"contacto1", &d.contacto1},
                                                       {"contacto2", &d.contacto2}});
    return d;
}

std::string texto_error_global(const ErrorGlobal& err, const DatosSoporte& s) {
    return "COMUNIQUESE CON SOPORTE AL " + s.telefono + " Y\r" +
           "TOME NOTA DE LA SIGUIENTE INFORMACION\r" +
           "Nro. de Error: " + std::to_string(err.numero) + "\r" +
           "Mensage del Error: " + err.mensaje + "\r" + "Linea con el error: " + err.linea + "\r" +
           "Nro de Linea del error: " + std::to_string(err.numero_linea) + "\r" +
           "Error ubicado en: " + err.procedimiento + "\r" + "Area en uso: " + err.area + "\r" +
           "Puede tomar un Capture y enviarlo al WS " + s.mensajeria;
}

}  // namespace tarvesk
