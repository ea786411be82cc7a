#include "textos_inicio.h"

#include <ctime>

#include "comun/cp1252.h"
#include "comun/texto.h"
#include "data/dbf.h"

namespace tarvesk::ui {

namespace {

std::string minusculas(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

int dia_semana(const dbf::Fecha& f) {  // 0 = Sunday
    std::tm tm{};
    tm.tm_year = f.anio - 1900;
    tm.tm_mon = f.mes - 1;
    tm.tm_mday = f.dia;
    tm.tm_hour = 12;
    std::mktime(&tm);
    return tm.tm_wday;
}

}  // namespace

std::string etiqueta_estacion(const Estado& e) {
    std::string s = e.c_estacion ? "Estacion: " + e.c_nomesta + " (" + ceros(e.c_numesta, 3) + ")"
                                 : std::string("Equipo Principal");
    return "{ " + s + " }";
}

std::string hora_12(Reloj::Instante t) {
    auto h = dbf::fecha_hora_local(t);
    int h12 = h.hora % 12 == 0 ? 12 : h.hora % 12;
    return ceros(h12, 2) + ":" + ceros(h.minuto, 2);
}

std::string am_pm(Reloj::Instante t) {
    return dbf::fecha_hora_local(t).hora < 12 ? "am" : "pm";
}

std::string fecha_larga(const Estado& e, Reloj::Instante t) {
    auto h = dbf::fecha_hora_local(t);
    return minusculas(e.vsemana[dia_semana(h.fecha)] + ", " + std::to_string(h.fecha.dia) + " de " +
                      e.vmeses[h.fecha.mes - 1] + " de " + std::to_string(h.fecha.anio));
}

std::string linea_rotacion(int n, const DatosSoporte& s) {
    switch (n) {
        case 1:
            return "Esperando Archivo Fiscal...";
        case 2:
            return "Cualquier duda, por favor contactenos...";
        case 3:
            return "Mantenga sus sistemas actualizados, visite " + s.web;
        case 4:
            return "Soporte por mensajería: "_1252 + s.mensajeria;
        case 5:
            return s.contacto2;
        default:
            return "Duvuviv Idurar, Solución para todas las impresoras fiscales"_1252;
    }
}

int segundo_del_dia(Reloj::Instante t) {
    auto h = dbf::fecha_hora_local(t);
    return h.hora * 3600 + h.minuto * 60 + h.segundo;
}

}  // namespace tarvesk::ui
