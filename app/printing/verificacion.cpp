#include "printing/verificacion.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "comun/ajustes.h"
#include "comun/cp1252.h"
#include "comun/texto.h"
#include "printing/traduccion.h"

namespace tarvesk {

namespace {

// A document of thousands of faulty lines is refused all the same; the
// operator needs the first ones, not all of them.
constexpr std::size_t max_reparos = 50;

bool digito(char c) {
    return c >= '0' && c <= '9';
}

bool solo_digitos(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), digito);
}

bool contiene(std::string_view l, std::string_view t) {
    return l.find(t) != std::string_view::npos;
}

// The tag's name as users write it: "<MONTO " -> "MONTO".
std::string nombre(const char* etiqueta) {
    std::string n = etiqueta + 1;
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

std::string citado(std::string_view valor) {
    return "\"" + std::string(valor) + "\"";
}

// Digits, then optionally a point and 1 to `max_decimales` digits.
bool decimal(std::string_view s, std::size_t max_decimales, std::size_t min_decimales = 1) {
    auto punto = s.find('.');
    std::string_view entero = s.substr(0, punto);
    if (!solo_digitos(entero)) return false;
    if (punto == std::string_view::npos) return true;
    std::string_view dec = s.substr(punto + 1);
    return solo_digitos(dec) && dec.size() >= min_decimales && dec.size() <= max_decimales;
}

bool cero(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '.'; });
}

int numero(std::string_view s) {
    int v = -1;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

bool bisiesto(int a) {
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

// DD/MM/AAAA with any one separator; the 29th of February only when `con_29`.
bool fecha_valida(std::string_view f, bool con_29) {
    if (f.size() != 10 || digito(f[2]) || digito(f[5]) || f[2] != f[5]) return false;
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (!digito(f[i])) return false;
    int d = numero(f.substr(0, 2)), m = numero(f.substr(3, 2)), a = numero(f.substr(6, 4));
    static constexpr int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1) return false;
    if (m == 2 && d == 29) return con_29 && bisiesto(a);
    return d <= dias[m - 1];
}

bool hora_valida(std::string_view h) {
    std::string s(h);
    if (s.size() == 5 && s[2] == ':') s.erase(2, 1);
    if (s.size() != 4 || !solo_digitos(s)) return false;
    return numero(s.substr(0, 2)) <= 23 && numero(s.substr(2, 2)) <= 59;
}

std::string_view sin_signo(std::string_view v) {
    if (!v.empty() && (v.front() == '-' || v.front() == '+')) v.remove_prefix(1);
    return v;
}

// Why a present value does not have its form; "" when it has.
std::string forma_fallida(Forma forma, std::string_view v) {
    switch (forma) {
        case Forma::cantidad:
            if (!decimal(sin_signo(v), 3))
                return "no es un número con hasta tres decimales y sin separador de miles"_1252;
            if (cero(sin_signo(v))) return "debe ser mayor que cero";
            return "";
        case Forma::precio:
        case Forma::precio_positivo:
            if (!decimal(v, 2, 2))
                return "debe ser entero o llevar exactamente dos decimales, sin signo ni "
                       "separador de miles";
            if (forma == Forma::precio_positivo && cero(v)) return "debe ser mayor que cero";
            return "";
        case Forma::digitos:
        case Forma::digitos_o_nada:
            if (v.empty() && forma == Forma::digitos_o_nada) return "";
            if (!solo_digitos(v)) return "debe ser un monto entero en bolívares: solo dígitos"_1252;
            return "";
        case Forma::fecha:
        case Forma::fecha_sin_29_02:
            if (forma == Forma::fecha_sin_29_02 && fecha_valida(v, true) && !fecha_valida(v, false))
                return "la impresora no acepta el 29 de febrero";
            if (!fecha_valida(v, true)) return "no es una fecha válida (DD/MM/AAAA)"_1252;
            return "";
        case Forma::hora:
            if (!hora_valida(v)) return "no es una hora válida (HHMM)"_1252;
            return "";
    }
    return "";
}

long long valor_entero(std::string_view v) {
    long long r = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), r);
    return ec == std::errc() ? r : -1;
}

class Revisor {
  public:
    Revisor(const Estado& e, const DescriptorFamilia& f) : e_(e), f_(f), anchos_(f.anchos(e)) {}

    // Line `n` as imported and normalised.
    void linea(std::size_t n, const std::string& cruda, const std::string& l);
    void final();
    Verificacion v;

  private:
    enum class Fase { antes, abierto, cerrado };

    void rechaza(std::size_t n, const std::string& texto, std::string motivo) {
        if (v.rechazos.size() < max_reparos) v.rechazos.push_back({n, texto, std::move(motivo)});
    }
    void avisa(std::size_t n, const std::string& texto, std::string motivo) {
        if (v.avisos.size() < max_reparos) v.avisos.push_back({n, texto, std::move(motivo)});
    }
    void etiquetas(std::size_t n, const std::string& cruda, const std::string& l);
    void campos(std::size_t n, const std::string& cruda, const std::string& l, Clase clase);
    void campo(std::size_t n, const std::string& cruda, const std::string& l, const ReglaCampo& r);

    const Estado& e_;
    const DescriptorFamilia& f_;
    Anchos anchos_;
    Fase fase_ = Fase::antes;
    std::size_t linea_encabezado_ = 0;
    std::string encabezado_;
};

// Every tag of the format; whatever else is written is dropped when printing.
constexpr std::string_view marcadores[] = {"FACTURA",
                                           "DEVOLUCION",
                                           "RENGLON",
                                           "RENGLON-EXENTO",
                                           "RENGLON-REDUCIDO",
                                           "RENGLON-LUJO",
                                           "RENGLON-PERCIBIDO",
                                           "FIN",
                                           "REPORTE-Z",
                                           "REPORTE-X",
                                           "ZETA / NUMERO",
                                           "ZETA / FECHA",
                                           "MEMORIA-ZETA / NUMERO"};
constexpr std::string_view campos_conocidos[] = {
    "RIF",         "RAZON",    "COMPROBANTE", "MAQUINA",       "FECHA",   "HORA",
    "DESCRIPCION", "CANTIDAD", "MONTO",       "INFORMACION",   "DIVISAS", "BOLIVARES",
    "DESDE",       "HASTA",    "TIPO",        "ARCHIVO-SALIDA"};

void Revisor::etiquetas(std::size_t n, const std::string& cruda, const std::string& l) {
    const std::string_view linea(l);
    for (std::size_t i = linea.find('<'); i != std::string_view::npos; i = linea.find('<', i + 1)) {
        std::size_t fin = linea.find('>', i);
        std::string_view tag = linea.substr(
            i + 1, fin == std::string_view::npos ? std::string_view::npos : fin - i - 1);
        if (std::find(std::begin(marcadores), std::end(marcadores), tag) != std::end(marcadores))
            continue;
        std::string_view nombre_campo = tag.substr(0, tag.find(' '));
        if (tag.find(' ') != std::string_view::npos &&
            std::find(std::begin(campos_conocidos), std::end(campos_conocidos), nombre_campo) !=
                std::end(campos_conocidos))
            continue;
        if (nombre_campo.rfind("RENGLON", 0) == 0)
            avisa(n, cruda,
                  "marcador de renglón desconocido <"_1252 + std::string(tag) +
                      ">: el artículo se cobra a la tasa ordinaria"_1252);
        else
            avisa(n, cruda,
                  "etiqueta desconocida <" + std::string(nombre_campo) + ": no se imprime");
    }
}

void Revisor::campo(std::size_t n, const std::string& cruda, const std::string& l,
                    const ReglaCampo& r) {
    std::string titulo = nombre(r.etiqueta);
    if (!contiene(l, r.etiqueta)) {
        if (r.forma != Forma::digitos_o_nada) rechaza(n, cruda, "falta el campo " + titulo);
        return;
    }
    std::string v = f_saca(r.etiqueta, l);
    if (std::string fallo = forma_fallida(r.forma, v); !fallo.empty()) {
        rechaza(n, cruda, titulo + " " + citado(v) + " " + fallo);
        return;
    }
    std::size_t ancho = r.ancho ? anchos_.*r.ancho : 0;
    if (ancho && r.largo && r.largo(v) > ancho) {
        rechaza(n, cruda,
                titulo + " " + citado(v) + " no cabe en los " + std::to_string(ancho) +
                    " caracteres que la impresora " + f_.nombre + " tiene para él"_1252);
        return;
    }
    if (r.maximo && !v.empty() && (v.size() > 18 || valor_entero(v) > r.maximo))
        rechaza(n, cruda,
                titulo + " " + citado(v) + " pasa del mayor valor que acepta la impresora (" +
                    std::to_string(r.maximo) + ")");
}

void Revisor::campos(std::size_t n, const std::string& cruda, const std::string& l, Clase clase) {
    if (clase == Clase::cierre && cierre_de(l, f_.reglas.divisas_gana) != Cierre::divisas) return;
    for (const ReglaCampo& r : f_.reglas.campos)
        if (r.clase == clase) campo(n, cruda, l, r);
}

void Revisor::linea(std::size_t n, const std::string& cruda, const std::string& l) {
    if (l.empty()) return;
    if (l.front() != '<') {
        if (fase_ == Fase::cerrado) avisa(n, cruda, "texto después del cierre: no se imprime"_1252);
        return;
    }
    etiquetas(n, cruda, l);
    Clase clase = reconoce(l);
    switch (clase) {
        case Clase::nada:
            avisa(n, cruda, "línea de ningún tipo conocido: no se imprime"_1252);
            return;
        case Clase::factura:
        case Clase::devolucion:
            if (fase_ == Fase::abierto)
                rechaza(n, cruda,
                        "segundo encabezado: el documento de la línea "_1252 +
                            std::to_string(linea_encabezado_) + " no se ha cerrado");
            else if (fase_ == Fase::cerrado)
                rechaza(n, cruda,
                        "encabezado después del cierre: un archivo lleva un solo documento"_1252);
            fase_ = Fase::abierto;
            linea_encabezado_ = n;
            encabezado_ = cruda;
            break;
        case Clase::renglon:
            if (fase_ == Fase::antes)
                rechaza(
                    n, cruda,
                    "renglón antes del encabezado: falta <FACTURA> o <DEVOLUCION> antes de "_1252
                    "los artículos"_1252);
            else if (fase_ == Fase::cerrado)
                rechaza(n, cruda, "renglón después del cierre del documento"_1252);
            break;
        case Clase::informacion:
            if (fase_ == Fase::cerrado)
                avisa(n, cruda, "texto después del cierre: no se imprime"_1252);
            break;
        case Clase::cierre:
            if (fase_ == Fase::cerrado) {
                rechaza(n, cruda, "segundo cierre: el documento ya se cerró"_1252);
            } else if (fase_ == Fase::antes &&
                       (contiene(l, "<REPORTE-Z>") || contiene(l, "<REPORTE-X>"))) {
                rechaza(n, cruda,
                        "el reporte y el cierre en la misma línea: no se imprimiría nada; "_1252
                        "ponga el cierre en una línea aparte"_1252);
            }
            if (fase_ == Fase::abierto) campos(n, cruda, l, clase);
            fase_ = Fase::cerrado;
            return;
        default:
            break;
    }
    campos(n, cruda, l, clase);
}

void Revisor::final() {
    if (fase_ == Fase::abierto)
        rechaza(linea_encabezado_, encabezado_,
                "el documento no tiene cierre: falta <FIN> o <DIVISAS ...>");
}

}  // namespace

Limites limites_documento(const Estado& e) {
    Limites l;
    Ajustes a = lee_ajustes(ajustes_instalacion(e));
    auto toma = [&](const char* clave, std::size_t& destino) {
        std::string v = recorta(ajuste(a, clave));
        std::size_t n = 0;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (!v.empty() && ec == std::errc() && p == v.data() + v.size() && n > 0) destino = n;
    };
    toma("documento_max_lineas", l.lineas);
    toma("documento_max_bytes", l.bytes);
    return l;
}

namespace {

// Without `normalizadas`, each line is normalised as it is checked.
Verificacion verifica(const Estado& e, const DescriptorFamilia& familia,
                      const std::vector<std::string>& lineas,
                      const std::vector<std::string>* normalizadas) {
    Revisor r(e, familia);
    Limites max = limites_documento(e);
    std::size_t bytes = 0;
    for (const auto& l : lineas) bytes += l.size() + 2;
    if (lineas.size() > max.lineas)
        r.v.rechazos.push_back({0, "",
                                "el documento tiene " + std::to_string(lineas.size()) +
                                    " líneas; un documento fiscal no pasa de "_1252 +
                                    std::to_string(max.lineas) +
                                    " (documento_max_lineas en tarvesk.ini)"});
    else if (bytes > max.bytes)
        r.v.rechazos.push_back({0, "",
                                "el documento tiene " + std::to_string(bytes) +
                                    " bytes; un documento fiscal no pasa de " +
                                    std::to_string(max.bytes) +
                                    " (documento_max_bytes en tarvesk.ini)"});
    if (!r.v.aceptado()) return r.v;

    auto normalizada = [&](std::size_t i, std::string& propia) -> const std::string& {
        return normalizadas ? (*normalizadas)[i] : (propia = normaliza(lineas[i]));
    };
    std::string propia;
    for (std::size_t i = 0; i < lineas.size(); ++i)
        r.linea(i + 1, lineas[i], normalizada(i, propia));
    r.final();

    // What would reach the printer: a document that becomes no row at all
    // would vanish without a word. Rows are only ever added, so the first
    // line that makes one settles it.
    if (r.v.aceptado()) {
        Corrida c;
        Lote lote;
        for (std::size_t i = 0; i < lineas.size() && lote.filas.empty(); ++i)
            if (const std::string& l = normalizada(i, propia); !l.empty() && l.front() == '<')
                familia.traduce(l, c, e, lote);
        if (lote.filas.empty())
            r.v.rechazos.push_back({0, "",
                                    "el documento no produce ninguna orden para la impresora " +
                                        std::string(familia.nombre)});
    }
    return r.v;
}

}  // namespace

Verificacion verifica_documento(const Estado& e, const DescriptorFamilia& familia,
                                const std::vector<std::string>& lineas) {
    return verifica(e, familia, lineas, nullptr);
}

Verificacion verifica_documento(const Estado& e, const DescriptorFamilia& familia,
                                const std::vector<std::string>& lineas,
                                const std::vector<std::string>& normalizadas) {
    return verifica(e, familia, lineas, &normalizadas);
}

std::string describe(const Reparo& r) {
    if (r.linea == 0) return r.motivo;
    return "Línea "_1252 + std::to_string(r.linea) + " (" + recorta(r.texto) + "): " + r.motivo;
}

}  // namespace tarvesk
