#include "config/catalogo.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "comun/ajustes.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "printing/familias.h"

namespace tarvesk {

namespace {

constexpr const char* impresora = "Impresora";
constexpr const char* valores = "Valores IMP";
constexpr const char* sistema = "Sistema";
constexpr const char* estacion = "Estación"_1252;
constexpr const char* empresa = "Datos de la Empresa";
constexpr const char* soporte = "Soporte (tarvesk.ini)";
constexpr const char* pausas = "Pausas de la tira (tarvesk.ini)";

int valor_letra(char c) {
    switch (c) {
        case 'V':
            return 1;
        case 'E':
            return 2;
        case 'J':
        case 'C':
            return 3;
        case 'P':
            return 4;
        case 'G':
            return 5;
        default:
            return 0;
    }
}

bool solo_digitos(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long long> entero_de(std::string_view s) {
    long long n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
    return n;
}

std::optional<bool> si_no(std::string_view entrada) {
    std::string v = mayusculas(recorta(entrada));
    if (v == "SI" || v == "SÍ"_1252 || v == "S" || v == "1" || v == "T") return true;
    if (v == "NO" || v == "N" || v == "0" || v == "F") return false;
    return std::nullopt;
}

std::string minusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Only capitals and digits, as a layout is named.
std::string nombre_trama(std::string_view entrada) {
    std::string r;
    for (char c : mayusculas(entrada))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) r += c;
    return r;
}

// The layout suffix a family's own layout file gives: "ztramapnp.dbf" -> "PNP".
std::string trama_de_familia(const DescriptorFamilia& f) {
    std::string a = f.trama_z;
    if (a.size() <= 10) return "";
    return mayusculas(a.substr(6, a.size() - 10));
}

struct Revision {
    std::optional<dbf::Valor> valor;
    std::string error, aviso;
};

}  // namespace

Rif lee_rif(std::string_view entrada) {
    Rif r;
    std::string s;
    for (char c : mayusculas(recorta(entrada)))
        if (c != '-' && c != ' ') s += c;
    if (s.size() != 10 || !valor_letra(s[0]) || !solo_digitos(std::string_view(s).substr(1)))
        return r;
    r.forma = true;
    r.normal = s.substr(0, 1) + "-" + s.substr(1, 8) + "-" + s.substr(9);
    static constexpr int pesos[] = {3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 4 * valor_letra(s[0]);
    for (int i = 0; i < 8; ++i) suma += pesos[i] * (s[static_cast<size_t>(i) + 1] - '0');
    int d = 11 - suma % 11;
    r.esperado = static_cast<char>('0' + (d >= 10 ? 0 : d));
    r.digito = r.esperado == s[9];
    return r;
}

std::string rif_en(std::string_view texto) {
    auto digito = [&](size_t i) { return i < texto.size() && texto[i] >= '0' && texto[i] <= '9'; };
    for (size_t i = 0; i < texto.size(); ++i) {
        if (!valor_letra(texto[i]) ||
            (i > 0 && std::isalnum(static_cast<unsigned char>(texto[i - 1]))))
            continue;
        size_t j = i + 1;
        if (j < texto.size() && texto[j] == '-') ++j;
        size_t k = j;
        while (k - j < 8 && digito(k)) ++k;
        if (k - j != 8) continue;
        if (k < texto.size() && texto[k] == '-') ++k;
        if (!digito(k) || digito(k + 1)) continue;
        return std::string(1, texto[i]) + "-" + std::string(texto.substr(j, 8)) + "-" + texto[k];
    }
    return "";
}

const std::vector<Ajuste>& catalogo() {
    static const std::vector<Ajuste> c = {
        {"modelo",
         "Modelo de impresora",
         impresora,
         {"ximpresora", "modelo"},
         TipoAjuste::lista,
         1,
         0,
         0,
         {"1 = PNP", "2 = The Factory", "3 = Dornix"}},
        {"tipo",
         "Tipo de conexión"_1252,
         impresora,
         {"ximpresora", "tipo"},
         TipoAjuste::lista,
         1,
         0,
         0,
         {"1 = USB", "2 = Serial", "3 = IP"}},
        {"puerto",
         "Puerto de la Impresora",
         impresora,
         {"ximpresora", "puerto"},
         TipoAjuste::puerto,
         10},
        {"dispositivo",
         "Dispositivo del puerto",
         impresora,
         {"", ""},
         TipoAjuste::dispositivo,
         200},
        {"ip", "Dirección IP"_1252, impresora, {"ximpresora", "ip"}, TipoAjuste::ip, 15},
        {"puerta",
         "Puerta de Conexión"_1252,
         impresora,
         {"ximpresora", "puerta"},
         TipoAjuste::puerta,
         8},
        {"bits32", "32 bits", impresora, {"ximpresora", "bits32"}, TipoAjuste::logico},
        {"pie1",
         "Mensaje pie de Factura 1",
         impresora,
         {"ximpresora", "pie1"},
         TipoAjuste::texto,
         50},
        {"pie2",
         "Mensaje pie de Factura 2",
         impresora,
         {"ximpresora", "pie2"},
         TipoAjuste::texto,
         50},
        {"pie3",
         "Mensaje pie de Factura 3",
         impresora,
         {"ximpresora", "pie3"},
         TipoAjuste::texto,
         50},
        {"ntrama",
         "Nombre de la Trama de Trabajo",
         "Tramas Fiscales",
         {"ximpresora", "ntrama"},
         TipoAjuste::trama,
         15},
        {"ffecha",
         "Formato de la Fecha/Devolución"_1252,
         valores,
         {"xsistema", "ffecha"},
         TipoAjuste::fecha,
         8},
        {"dpuntos",
         "Incluir los 2 puntos en la hora Devolución?"_1252,
         valores,
         {"xsistema", "dpuntos"},
         TipoAjuste::logico},
        {"tf_lm",
         "Longitud del Monto",
         valores,
         {"xsistema", "tf_lm"},
         TipoAjuste::entero,
         3,
         0,
         999},
        {"tf_lc",
         "Longitud de la Cantidad",
         valores,
         {"xsistema", "tf_lc"},
         TipoAjuste::entero,
         3,
         0,
         999},
        {"tiempo",
         "Tiempo de espera",
         sistema,
         {"xsistema", "tiempo"},
         TipoAjuste::entero,
         3,
         0,
         999},
        {"archifis", "Archivo Fiscal", sistema, {"xsistema", "archifis"}, TipoAjuste::archivo, 150},
        {"colaimpre",
         "Cola de impresión en Red (varias estaciones)"_1252,
         sistema,
         {"xsistema", "colaimpre"},
         TipoAjuste::cola},
        {"iva1", "I.V.A. 1 - Ordinario", sistema, {"xsistema", "iva1"}, TipoAjuste::decimal, 3},
        {"iva2", "I.V.A. 2 - Reducido", sistema, {"xsistema", "iva2"}, TipoAjuste::decimal, 3},
        {"iva3", "I.V.A. 3 - Lujo", sistema, {"xsistema", "iva3"}, TipoAjuste::decimal, 3},
        {"iva4", "I.V.A. 4 - Percibido", sistema, {"xsistema", "iva4"}, TipoAjuste::decimal, 3},
        {"mensa", "Carpeta de Mensajes", sistema, {"xsistema", "mensa"}, TipoAjuste::texto, 40},
        {"horaz",
         "Aviso Reporte Z cada",
         sistema,
         {"xsistema", "horaz"},
         TipoAjuste::entero,
         2,
         24,
         48},
        {"minimiza",
         "Minimizar Automático"_1252,
         sistema,
         {"xsistema", "minimiza"},
         TipoAjuste::logico},
        {"autosale",
         "Salida Automática despues de Imprimir"_1252,
         sistema,
         {"xsistema", "autosale"},
         TipoAjuste::logico},
        {"estacion",
         "Esta es una estación de Trabajo"_1252,
         estacion,
         {"zestacion", "tipo"},
         TipoAjuste::logico},
        {"carpeta",
         "Carpeta del Sistema en el Servidor",
         estacion,
         {"zestacion", "carpeta"},
         TipoAjuste::carpeta,
         100},
        {"numero",
         "Número de Estación"_1252,
         estacion,
         {"zestacion", "numero"},
         TipoAjuste::entero,
         3,
         0,
         999},
        {"nombre_estacion",
         "Nombre de la Estación"_1252,
         estacion,
         {"zestacion", "nombre"},
         TipoAjuste::texto,
         20},
        {"empresa", "EMPRESA", empresa, {"xcontrol", "nombre"}, TipoAjuste::texto, 100},
        {"rif", "R.I.F.", empresa, {"xcontrol", "rif"}, TipoAjuste::rif, 12},
        {"contribuye",
         "Contribuyente especial",
         empresa,
         {"xcontrol", "contribuye"},
         TipoAjuste::logico},
        // Off, the strip keeps the pauses that pace it for the eye.
        {"sin_pausas",
         "Imprimir sin pausas (vigilar e imprimir)",
         pausas,
         {"", ""},
         TipoAjuste::interruptor},
        {"zetas_sin_pausas",
         "Obtener ZETA(S) sin pausas",
         pausas,
         {"", ""},
         TipoAjuste::interruptor},
        // The support texts of the error dialog, the loading screen and the
        // contact window: none until the shop sets them.
        {"telefono_soporte",
         "Tel\xe9"
         "fono de soporte",
         soporte,
         {"", ""},
         TipoAjuste::soporte,
         60},
        {"mensajeria_soporte",
         "Mensajer\xed"
         "a de soporte",
         soporte,
         {"", ""},
         TipoAjuste::soporte,
         60},
        {"telefonos",
         "Tel\xe9"
         "fonos de contacto",
         soporte,
         {"", ""},
         TipoAjuste::soporte,
         100},
        {"horario", "Horario de atenci\xf3n", soporte, {"", ""}, TipoAjuste::soporte, 100},
        {"correo", "Correo de soporte", soporte, {"", ""}, TipoAjuste::soporte, 100},
        {"web", "P\xe1gina de soporte", soporte, {"", ""}, TipoAjuste::soporte, 100},
        {"fabricante", "Proveedor del sistema", soporte, {"", ""}, TipoAjuste::soporte, 100},
        {"rif_fabricante", "R.I.F. del proveedor", soporte, {"", ""}, TipoAjuste::soporte, 20},
        {"credito",
         "Cr\xe9"
         "dito del proveedor",
         soporte,
         {"", ""},
         TipoAjuste::soporte,
         100},
        {"contacto1", "Contacto, l\xednea 1", soporte, {"", ""}, TipoAjuste::soporte, 100},
        {"contacto2", "Contacto, l\xednea 2", soporte, {"", ""}, TipoAjuste::soporte, 100},
    };
    return c;
}

bool admite_32_bits(std::string_view modelo) {
    const DescriptorFamilia* f = familia_de(modelo);
    return f && f->de_32_bits;
}

const Ajuste* busca_ajuste(std::string_view nombre) {
    std::string n = mayusculas(recorta(nombre));
    if (!n.empty() && n.back() == ':') n = recorta(n.substr(0, n.size() - 1));
    for (const Ajuste& a : catalogo())
        if (n == mayusculas(a.clave) || n == mayusculas(a.etiqueta)) return &a;
    return nullptr;
}

Configuracion::Configuracion(Estado& e, Tablas& t, Avisos& avisos)
    : e_(e), t_(t), p_(e, t, avisos) {}

std::string Configuracion::muestra(const Ajuste& a) {
    switch (a.clase) {
        case TipoAjuste::lista: {
            std::string c = recorta(p_.texto(a.enlace));
            for (const char* i : a.items)
                if (c == std::string(i, 1)) return i;
            return c;
        }
        case TipoAjuste::logico:
            return p_.logico(a.enlace) ? "si" : "no";
        case TipoAjuste::cola:
            return p_.numero(a.enlace) == 2 ? "si" : "no";
        case TipoAjuste::entero:
            return con_decimales(p_.numero(a.enlace), 0);
        case TipoAjuste::decimal:
            return con_decimales(p_.numero(a.enlace), 2);
        case TipoAjuste::dispositivo:
            return dispositivo_de(e_, p_.texto({"ximpresora", "puerto"})).value_or("");
        case TipoAjuste::soporte:
            return ajuste(lee_ajustes(ajustes_instalacion(e_)), a.clave);
        case TipoAjuste::interruptor:
            return ajuste_si(lee_ajustes(ajustes_instalacion(e_)), a.clave) ? "si" : "no";
        default:
            return p_.texto(a.enlace);
    }
}

std::vector<Configuracion::Fila> Configuracion::lista() {
    std::vector<Fila> r;
    for (const Ajuste& a : catalogo()) r.push_back({&a, muestra(a)});
    return r;
}

Configuracion::Resultado Configuracion::cambia(
    const std::vector<std::pair<std::string, std::string>>& pares) {
    Resultado res;
    struct Cambio {
        const Ajuste* a;
        dbf::Valor valor;
        std::string texto;  // as stored, for tarvesk.ini and the report
    };
    std::vector<Cambio> cambios;
    auto pedido = [&](const char* clave) -> const std::string* {
        for (const auto& [k, v] : pares)
            if (busca_ajuste(k) == busca_ajuste(clave)) return &v;
        return nullptr;
    };
    // Values that other rules depend on: the new one when it is being set.
    bool cola = p_.numero({"xsistema", "colaimpre"}) == 2;
    if (auto* v = pedido("colaimpre"); v && si_no(*v)) cola = *si_no(*v);
    std::string puerto = recorta(p_.texto({"ximpresora", "puerto"}));
    if (auto* v = pedido("puerto"); v && numero_de_puerto(*v)) puerto = mayusculas(recorta(*v));

    auto revisa = [&](const Ajuste& a, const std::string& entrada) -> Revision {
        std::string v = recorta(entrada);
        auto largo_bien = [&] { return a.largo == 0 || v.size() <= static_cast<size_t>(a.largo); };
        switch (a.clase) {
            case TipoAjuste::lista: {
                std::string m = mayusculas(v);
                for (const char* i : a.items) {
                    std::string item = i;
                    std::string nombre = mayusculas(nombre_de_modelo(item));
                    if (m == item.substr(0, 1) || m == nombre ||
                        (nombre.rfind("THE ", 0) == 0 && m == nombre.substr(4)))
                        return {item.substr(0, 1), "", ""};
                }
                std::string opciones;
                for (const char* i : a.items)
                    opciones += (opciones.empty() ? "" : ", ") + std::string(i);
                return {std::nullopt, "debe ser uno de: " + opciones, ""};
            }
            case TipoAjuste::puerto:
                if (!numero_de_puerto(v))
                    return {std::nullopt, "debe ser COM1 a COM" + std::to_string(ultimo_puerto),
                            ""};
                return {mayusculas(v), "", ""};
            case TipoAjuste::texto:
                if (!largo_bien())
                    return {std::nullopt, "admite hasta " + std::to_string(a.largo) + " caracteres",
                            ""};
                return {v, "", ""};
            case TipoAjuste::ip: {
                in_addr x{};
                if (!v.empty() && (!largo_bien() || inet_pton(AF_INET, v.c_str(), &x) != 1))
                    return {std::nullopt, "debe ser una dirección IPv4 como 192.168.1.50"_1252, ""};
                return {v, "", ""};
            }
            case TipoAjuste::puerta: {
                auto n = entero_de(v);
                if (!v.empty() && (!solo_digitos(v) || !n || *n < 1 || *n > 65535))
                    return {std::nullopt, "debe ser un número de 1 a 65535"_1252, ""};
                return {v, "", ""};
            }
            case TipoAjuste::entero: {
                auto n = entero_de(v);
                if (!solo_digitos(v) || !largo_bien() || !n || *n < a.minimo || *n > a.maximo)
                    return {std::nullopt,
                            "debe ser un número entero de "_1252 + std::to_string(a.minimo) +
                                " a " + std::to_string(a.maximo),
                            ""};
                return {static_cast<double>(*n), "", ""};
            }
            case TipoAjuste::decimal: {
                std::string t = v;
                std::replace(t.begin(), t.end(), ',', '.');
                auto punto = t.find('.');
                std::string ent = t.substr(0, punto);
                std::string dec = punto == std::string::npos ? "" : t.substr(punto + 1);
                if (!solo_digitos(ent) || ent.size() > static_cast<size_t>(a.largo) ||
                    dec.size() > 2 || (!dec.empty() && !solo_digitos(dec)))
                    return {std::nullopt, "debe ser un número como 16 o 16.00"_1252, ""};
                return {lee_numero(t).value_or(0), "", ""};
            }
            case TipoAjuste::logico:
            case TipoAjuste::interruptor:
            case TipoAjuste::cola: {
                auto b = si_no(v);
                if (!b) return {std::nullopt, "debe ser si o no", ""};
                if (a.clase == TipoAjuste::cola) return {*b ? 2.0 : 1.0, "", ""};
                return {*b, "", ""};
            }
            case TipoAjuste::fecha: {
                auto f = formato_fecha(v);
                if (!f) return {std::nullopt, "debe ser DDMMAA, DDMMAAAA, AAAAMMDD o AAMMDD", ""};
                return {*f, "", ""};
            }
            case TipoAjuste::archivo: {
                std::string f = archivo_fiscal(v, cola);
                if (!largo_bien() || f.empty())
                    return {std::nullopt, "debe ser la ruta del archivo (hasta 150 caracteres)",
                            ""};
                std::string aviso =
                    f != v ? "sin cola de impresión no admite comodines: queda "_1252 + f : "";
                return {f, "", aviso};
            }
            case TipoAjuste::trama: {
                std::string n = nombre_trama(v);
                if (n.empty() || n.size() > 15)
                    return {std::nullopt, "es un nombre de letras y dígitos (hasta 15)"_1252, ""};
                if (!busca_sin_caso(t_.carpeta_trabajo(), "ztrama" + minusculas(n) + ".dbf"))
                    return {std::nullopt,
                            "no existe la trama ztrama" + minusculas(n) + ".dbf en " +
                                t_.carpeta_trabajo().string(),
                            ""};
                return {n, "", ""};
            }
            case TipoAjuste::carpeta: {
                if (!largo_bien()) return {std::nullopt, "admite hasta 100 caracteres", ""};
                std::string aviso =
                    !v.empty() && !carpeta_con_programa(v, "tarvesk") ? msg_sin_sistema : "";
                return {v, "", aviso};
            }
            case TipoAjuste::rif: {
                Rif r = lee_rif(v);
                if (!r.forma)
                    return {std::nullopt,
                            "debe ser una letra (V, E, J, P, G o C), ocho dígitos y un dígito "_1252
                            "verificador, como J-12345678-9",
                            ""};
                std::string aviso = r.digito
                                        ? ""
                                        : "el dígito verificador de "_1252 + r.normal +
                                              " no es el esperado (" + std::string(1, r.esperado) +
                                              "); se guarda como está"_1252;
                return {r.normal, "", aviso};
            }
            case TipoAjuste::soporte:
                if (!largo_bien() || v.find_first_of("\r\n") != std::string::npos)
                    return {
                        std::nullopt,
                        "admite una l\xednea de hasta " + std::to_string(a.largo) + " caracteres",
                        ""};
                return {v, "", ""};
            case TipoAjuste::dispositivo: {
                if (v.empty() || v[0] != '/' || !largo_bien())
                    return {std::nullopt, "debe ser la ruta de un dispositivo, como /dev/ttyUSB0",
                            ""};
                if (!numero_de_puerto(puerto))
                    return {
                        std::nullopt,
                        "primero elija el puerto (COM1 a COM" + std::to_string(ultimo_puerto) + ")",
                        ""};
                std::error_code ec;
                std::string aviso = std::filesystem::exists(v, ec) ? "" : v + " no existe ahora";
                return {v, "", aviso};
            }
        }
        return {};
    };

    for (const auto& [clave, entrada] : pares) {
        const Ajuste* a = busca_ajuste(clave);
        if (!a) {
            res.errores.push_back("\"" + clave + "\" no es un ajuste (vea tarvesk-cli configurar)");
            continue;
        }
        Revision r = revisa(*a, entrada);
        if (!r.valor) {
            res.errores.push_back(std::string(a->etiqueta) + ": \"" + entrada + "\" " + r.error);
            continue;
        }
        if (!r.aviso.empty()) res.avisos.push_back(std::string(a->etiqueta) + ": " + r.aviso);
        std::string texto;
        if (auto* s = std::get_if<std::string>(&*r.valor)) texto = *s;
        cambios.push_back({a, *r.valor, texto});
    }
    // "32 bits" belongs to the family it will be set for.
    if (pedido("bits32") && res.errores.empty()) {
        std::string modelo = recorta(p_.texto({"ximpresora", "modelo"}));
        for (const auto& x : cambios)
            if (x.a == busca_ajuste("modelo")) modelo = x.texto;
        if (!admite_32_bits(modelo)) {
            std::string con;
            for (const DescriptorFamilia* f : {&familia_pnp, &familia_factory, &familia_dornix})
                if (f->de_32_bits) con += (con.empty() ? "" : ", ") + std::string(f->nombre);
            res.errores.push_back(
                std::string(busca_ajuste("bits32")->etiqueta) + ": solo se usa con una impresora " +
                con + ", la que tiene biblioteca de 32 bits; la impresora "_1252 +
                (familia_de(modelo) ? familia_de(modelo)->nombre : modelo) + " no la tiene");
        }
    }
    // A new family reads its Z answers through its own layout.
    if (auto* m = pedido("modelo"); m && !pedido("ntrama") && res.errores.empty()) {
        const Cambio* c = nullptr;
        for (const auto& x : cambios)
            if (x.a == busca_ajuste("modelo")) c = &x;
        const DescriptorFamilia* f = c ? familia_de(c->texto) : nullptr;
        std::string n = f ? trama_de_familia(*f) : "";
        if (!n.empty() && busca_sin_caso(t_.carpeta_trabajo(), f->trama_z))
            cambios.push_back({busca_ajuste("ntrama"), n, n});
    }
    if (!res.errores.empty()) return res;

    for (const auto& c : cambios) {
        bool bien = true;
        if (c.a->clase == TipoAjuste::soporte)
            bien = escribe_ajuste(ajustes_instalacion(e_), c.a->clave, c.texto);
        else if (c.a->clase == TipoAjuste::interruptor)
            bien = escribe_ajuste(ajustes_instalacion(e_), c.a->clave,
                                  std::get<bool>(c.valor) ? "si" : "no");
        else if (c.a->clase == TipoAjuste::dispositivo)
            bien = escribe_ajuste(ajustes_instalacion(e_),
                                  clave_de_puerto(numero_de_puerto(puerto)), c.texto);
        else
            bien = p_.guarda(c.a->enlace, c.valor);
        if (!bien) {
            res.errores.push_back(std::string("No se pudo guardar ") + c.a->etiqueta);
            res.no_guardado = true;
            return res;
        }
    }
    for (const auto& c : cambios)
        res.hechos.push_back(std::string(c.a->etiqueta) + ": " + muestra(*c.a));
    return res;
}

}  // namespace tarvesk
