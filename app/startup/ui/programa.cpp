#include "programa.h"

#include "comun/ajustes.h"
#include "entradas.h"
#include "monitor/ui/inicio.h"
#include "seguridad.h"
#include "startup/inicio.h"
#include "traza.h"

namespace tarvesk::ui {

Programa::Programa(Reloj& r, const std::filesystem::path& carpeta, const Formularios& formularios)
    : reloj(r), kit(estado, r, avisos, &historial), carpeta_(carpeta), formularios_(formularios) {}

void Programa::carga() {
    carpetas_de(estado, carpeta_);
    Inicio(estado, tablas);
    soporte = lee_datos_soporte(estado);
    auto& c = kit.contacto;
    toma_ajustes(lee_ajustes(ajustes_instalacion(estado)), {{"telefonos", &c.telefonos},
                                                            {"horario", &c.horario},
                                                            {"mensajeria_soporte", &c.mensajeria},
                                                            {"web", &c.web},
                                                            {"actualizaciones", &c.actualizaciones},
                                                            {"correo", &c.correo},
                                                            {"fabricante", &c.fabricante},
                                                            {"rif_fabricante", &c.rif}});
}

void Programa::etapa(int n) {
    if (n == 1) {
        // The automatic login is read once, as the loading screen starts.
        acceso = lee_ajustes_acceso(estado);
        entra2 carga(kit, soporte.fabricante);
        traza_arranque("entra2");
        carga.corre();
    } else if (n == 2) {
        seguridad s(kit, tablas, acceso);
        s.entra();
    }
}

int Programa::corre() {
    {
        entra0 splash(kit);
        traza_arranque("entra0");
        splash.corre();
    }
    int fin;
    {
        entra1 control(kit, [this](int n) { etapa(n); });
        traza_arranque("entra1");
        fin = control.corre();
    }
    if (fin != 4) {
        // salida_sistema: every table closed, the run ends without a question.
        estado.swsalida = true;
        tablas.cierra_todas();
        return 1;
    }
    inicio ventana(kit, tablas, soporte, &atajo, formularios_);
    kit.padre = &ventana;
    traza_arranque("inicio");
    if (al_abrir_inicio) al_abrir_inicio(ventana);
    ventana.ejecuta();
    kit.padre = nullptr;
    tablas.cierra_todas();
    return 0;
}

}  // namespace tarvesk::ui
