#include "startup/inicio.h"

#include <cstdio>

#include "comun/texto.h"
#include "data/esquemas.h"
#include "printing/familias.h"

namespace tarvesk {

namespace {

constexpr const char* kVersion = "v1.83 - 16.Sep.2023";

std::string con_barra(std::string s) {
    for (auto& c : s)
        if (c == '\\') c = '/';
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}

// Runs `lee` on table `nombre` when it opens; the table is closed after.
template <class F>
bool con_tabla(Tablas& t, const char* nombre, F&& lee) {
    if (!t.abrir(nombre)) return false;
    lee(t.actual());
    t.f_cerrar(nombre);
    return true;
}

}  // namespace

void carpetas_de(Estado& e, const std::filesystem::path& trabajo) {
    e.zubica = con_barra(trabajo.string());
    e.c_midisco.clear();
    e.c_eldisco.clear();
    e.c_micarpeta = e.zubica.size() > 1 ? e.zubica.substr(0, e.zubica.size() - 1) : e.zubica;
    e.c_carpeta = e.zubica;
    e.zudat = e.zubica + "datos/";
    e.zuayu = e.zubica + "datos/";
}

void los_sets(Estado&, Tablas& t) {
    t.cierra_todas();
}

std::string num_rif(std::string_view rif) {
    std::string s;
    for (char c : rif)
        if (c != '-') s += c;
    s = recorta(s);
    return s.size() > 9 ? s.substr(s.size() - 9) : s;
}

std::string nombre_familia(std::string_view modelo) {
    // A modelo of no family is refused wherever the family is used; until
    // then it is shown under the name of the default one.
    const DescriptorFamilia* f = familia_de(modelo);
    return (f ? *f : familia_dornix).nombre;
}

bool datos_empresa(Estado& e, Tablas& t) {
    dbf::Tabla* x = t.tabla("xcontrol");
    if (!x) return true;
    e.zempresa = e.mi_empresa = recorta(x->texto("nombre"));
    e.zrif = e.mi_rif = recorta_der(x->texto("rif"));
    e.zdireccion = e.mi_direccion = recorta_der(x->texto("direccion"));
    e.c_num_rif = num_rif(x->texto("rif"));
    e.c_contribuye = x->logico("contribuye");
    return true;
}

void lee_impresora(Estado& e, Tablas& t) {
    dbf::Tabla* x = t.tabla("ximpresora");
    if (!x) return;
    e.c_tipo = x->texto("tipo");
    e.c_modelo = x->texto("modelo");
    e.c_nomimpre = nombre_familia(e.c_modelo);
    e.c_puerto = recorta(x->texto("puerto"));
    e.c_ip = recorta(x->texto("ip"));
    e.c_puerta = recorta(x->texto("puerta"));
    e.c_bits32 = x->logico("bits32");
    e.c_latrama = mayusculas(recorta(x->texto("ntrama")));
    e.c_pie1 = recorta(x->texto("pie1"));
    e.c_pie2 = recorta(x->texto("pie2"));
    e.c_pie3 = recorta(x->texto("pie3"));
}

void lee_sistema(Estado& e, Tablas& t) {
    dbf::Tabla* x = t.tabla("xsistema");
    if (!x) return;
    e.c_tiempo = x->numero("tiempo");
    e.c_archifis = recorta(x->texto("archifis"));
    if (!x->fin() && x->numero("colaimpre") == 0 && !x->reemplaza("colaimpre", 1LL))
        std::fprintf(stderr, "tarvesk: %s\n", utf8_de_1252(x->error()).c_str());
    e.c_colai = x->numero("colaimpre") == 2;
    e.c_tf_lm = x->numero("tf_lm");
    e.c_tf_lc = x->numero("tf_lc");
    e.c_minimiza = x->logico("minimiza");
    e.c_autosale = x->logico("autosale");
    e.c_ffecha = recorta(x->texto("ffecha"));
    e.c_dpuntos = x->logico("dpuntos");
    e.c_iva1 = x->numero("iva1");
    e.c_iva2 = x->numero("iva2");
    e.c_iva3 = x->numero("iva3");
    e.c_iva4 = x->numero("iva4");
    e.c_horaz = x->numero("horaz");
    e.c_mensa = recorta(x->texto("mensa"));
    e.c_otro = recorta(x->texto("otro"));
}

void la_estacion(Estado& e, Tablas& t) {
    if (!t.abrir("zestacion")) return;
    dbf::Tabla& z = t.actual();
    e.c_estacion = z.logico("tipo");
    e.zudat = e.zubica + "datos/";
    e.c_numesta = 0;
    e.c_nomesta.clear();
    e.c_carpeta.clear();
    if (e.c_estacion) {
        e.c_carpeta = con_barra(recorta(z.texto("carpeta")));
        e.c_eldisco.clear();  // no drives here
        e.zudat = e.c_carpeta + "datos/";
        int n = static_cast<int>(z.numero("numero"));
        e.c_numesta = n == 0 ? 1 : n;
        e.c_nomesta = recorta(z.texto("nombre"));
    }
    t.f_cerrar("zestacion");
}

void la_empresa(Estado& e) {
    e.jreg_emp = ceros(e.jnum_emp, 4);
}

void Inicio(Estado& e, Tablas& t, bool fiscal_del_llamador) {
    los_sets(e, t);
    e.swsistema = true;
    e.c_modelo = "2";
    e.c_tipo = "1";
    e.c_ip.clear();
    e.c_puerta.clear();
    e.c_aviso1 = e.c_aviso = "Aviso del Sistema";
    e.la_etapa = 0;
    e.swexclusivo = false;
    e.vsemana = Estado{}.vsemana;
    e.vmeses = Estado{}.vmeses;

    // The system tables are where c_carpeta says, until the station says more.
    const auto sistema = t.carpeta(e.c_carpeta);
    const bool empresa = con_tabla(t, "xcontrol", [&](dbf::Tabla&) { datos_empresa(e, t); });
    con_tabla(t, "ximpresora", [&](dbf::Tabla&) { lee_impresora(e, t); });
    con_tabla(t, "xsistema", [&](dbf::Tabla&) { lee_sistema(e, t); });
    // A leftover fiscal from an earlier run, with whatever it held, goes.
    if (!fiscal_del_llamador && t.crea("fiscal", campos_de("fiscal"))) t.f_cerrar("fiscal");

    la_estacion(e, t);
    la_empresa(e);
    // A station takes the company of the main station's tables; read where
    // it was read already, it would give the same.
    if (!empresa || t.carpeta(e.c_carpeta) != sistema)
        con_tabla(t, "xcontrol", [&](dbf::Tabla&) { datos_empresa(e, t); });

    e.mi_version = kVersion;
    e.mi_programa = "Tarvesk";
    e.miproyecto = "** TARVESK **\r" + e.mi_version;
}

}  // namespace tarvesk
