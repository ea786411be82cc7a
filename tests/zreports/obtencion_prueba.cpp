#include "zreports/obtencion.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <charconv>
#include <csignal>
#include <fstream>
#include <sstream>

#include "comun/texto.h"
#include "instalacion.h"
#include "lectores.h"
#include "printing/documento.h"
#include "printing/grabadora.h"
#include "zreports/lineas.h"
#include "zreports/trama.h"

using namespace tarvesk;
namespace fs = std::filesystem;

namespace {

// A PNP answer: field k holds value k of the layout.
std::string respuesta_pnp(int dia, const std::string& factura, int base) {
    std::string r = "2401" + ceros(dia, 2) + "," + factura;
    for (int k = 3; k <= 22; ++k) r += "," + std::to_string(base + k);
    return r;
}

// A record as lee_dbf.py prints it, the amounts of respuesta_pnp(base).
std::string fila(const std::string& inicio, int base) {
    std::string f = inicio;
    for (int k = 3; k <= 22; ++k) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, (base + k) / 100.0);
        f += "\t" + std::string(buf, r.ptr);
    }
    return f;
}

// Rows of an xlrd dump in dbfread's form: values only, tabs between.
std::vector<std::string> como_dbfread(const std::vector<std::string>& xls) {
    std::vector<std::string> filas;
    for (size_t i = 2; i < xls.size(); ++i) {  // after the sheet name and the header row
        std::string fila, celda;
        std::stringstream ss(xls[i]);
        bool primero = true;
        while (std::getline(ss, celda, '\t')) {
            if (!primero) fila += '\t';
            primero = false;
            fila += celda.substr(2);
        }
        filas.push_back(fila);
    }
    return filas;
}

}  // namespace

class Obtencion : public prueba::Instalacion {
  protected:
    ObtencionZ o{e, t, avisos, reloj};

    void SetUp() override {
        Instalacion::SetUp();
        e.c_latrama = "PRUEBA";
        t.duplica("ztrama", "ztramaPRUEBA");
        ASSERT_TRUE(t.abrir("ztrama"));
        auto plantilla = lee_trama(t.actual());
        ASSERT_EQ(plantilla.size(), 22u);
        ASSERT_TRUE(t.abrir("ztramaPRUEBA"));
        for (int k = 0; k < 22; ++k)
            ASSERT_TRUE(t.actual().agrega({{"nombre", plantilla[k].nombre},
                                           {"tipo", plantilla[k].tipo},
                                           {"vector", static_cast<long long>(k + 1)}}));
        t.f_cerrar("ztrama,ztramaPRUEBA");
        o.abre_destino();
    }

    std::vector<std::string> lee_dbf(const fs::path& p) {
        bool ok = false;
        auto l = prueba::lee_con_python("lee_dbf.py", p, ok);
        EXPECT_TRUE(ok) << (l.empty() ? "" : l.back());
        return l;
    }
};

TEST_F(Obtencion, RangoCincoASieteLeeLaCuartaYExportaSoloLasPedidas) {
    escribe("z0004.txt", respuesta_pnp(4, "00000099", 0));
    escribe("Z0005.TXT", respuesta_pnp(5, "00000105", 100));  // written under the upper-case name
    escribe("z0006.txt", respuesta_pnp(6, "00000105", 200));  // no invoice in Z 6
    escribe("z0007.txt", respuesta_pnp(7, "00000110", 300) + "\r\n");
    auto r = o.procesa({5, 7}, familia_pnp, "ABC 1234567");

    ASSERT_TRUE(r.exportado) << (avisos.mensajes.empty() ? "" : avisos.mensajes.back().texto);
    EXPECT_EQ(r.base, "Z_ABC1234567_0005_0007");
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto,
              "Archivo: Z_ABC1234567_0005_0007 creado, se encuentra en "
              "la carpeta: " +
                  e.c_micarpeta + "/XLS/");

    auto zetas = lee_dbf(raiz / "zetas.dbf");
    ASSERT_EQ(zetas.size(), 5u);
    EXPECT_EQ(zetas[0].substr(0, 40), "MAQUINA:C:20:0\tZETA:C:4:0\tFECHA:D:8:0\tDE");
    EXPECT_EQ(zetas[1], fila("ABC 1234567\t0004\t2024-01-04\t\t00000099", 0));
    EXPECT_EQ(zetas[2], fila("ABC 1234567\t0005\t2024-01-05\t00000100\t00000105", 100));
    EXPECT_EQ(zetas[3], fila("ABC 1234567\t0006\t2024-01-06\t\t", 200));
    EXPECT_EQ(zetas[4], fila("ABC 1234567\t0007\t2024-01-07\t00000106\t00000110", 300));

    // The snapshot holds every Z read, before the ranges were worked out.
    auto foto = lee_dbf(raiz / (r.instantanea + ".dbf"));
    ASSERT_EQ(foto.size(), 5u);
    EXPECT_EQ(foto[2], fila("ABC 1234567\t0005\t2024-01-05\t\t00000105", 100));
    EXPECT_EQ(foto[3], fila("ABC 1234567\t0006\t2024-01-06\t\t00000105", 200));

    auto exportada = lee_dbf(raiz / "XLS" / "Z_ABC1234567_0005_0007.dbf");
    std::vector<std::string> esperada(zetas.begin(), zetas.end());
    esperada.erase(esperada.begin() + 1);  // Z 4 was read for its last invoice only
    EXPECT_EQ(exportada, esperada);

    bool ok = false;
    auto xls =
        prueba::lee_con_python("lee_xls.py", raiz / "XLS" / "Z_ABC1234567_0005_0007.xls", ok);
    ASSERT_TRUE(ok) << (xls.empty() ? "" : xls.back());
    ASSERT_EQ(xls.size(), 5u);
    std::string cabecera;
    for (const auto& c : campos_de("zzeta"))
        cabecera += (cabecera.empty() ? "t:" : "\tt:") + c.nombre;
    EXPECT_EQ(xls[1], cabecera);
    esperada.erase(esperada.begin());
    EXPECT_EQ(como_dbfread(xls), esperada);
}

TEST_F(Obtencion, RangoDeUnaSolaZ) {
    escribe("z0001.txt", respuesta_pnp(1, "00000020", 0));
    escribe("z0002.txt", respuesta_pnp(2, "00000030", 0));  // outside the range: not read
    auto r = o.procesa({1, 1}, familia_pnp, "X1");
    ASSERT_TRUE(r.exportado);
    EXPECT_EQ(r.base, "Z_X1_0001_0001");
    auto filas = lee_dbf(raiz / "XLS" / "Z_X1_0001_0001.dbf");
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[1], fila("X1\t0001\t2024-01-01\t\t00000020", 0));
}

TEST_F(Obtencion, SinRespuestasNoHayExportacionPeroSiInstantanea) {
    escribe("z0003.txt", " \r\n\t\n");  // only blanks: skipped
    auto r = o.procesa({3, 3}, familia_pnp, "X1");
    EXPECT_FALSE(r.exportado);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto, msg_sin_datos);
    EXPECT_EQ(lee_dbf(raiz / (r.instantanea + ".dbf")).size(), 1u);  // fields, no record
    EXPECT_FALSE(fs::exists(raiz / "XLS"));

    auto cero = o.procesa({0, 3}, familia_pnp, "X1");  // no last Z: nothing, not even a message
    EXPECT_TRUE(cero.instantanea.empty());
    EXPECT_EQ(avisos.mensajes.size(), 1u);
}

// An amount too large for its field: `zetas` is left open and empty, the
// reason told, nothing exported; the next pass fills it again.
TEST_F(Obtencion, UnaZQueNoCabeDejaZetasVacia) {
    std::string enorme = respuesta_pnp(5, "00000020", 0);
    enorme.replace(enorme.find(",3,"), 3, ",10000000000000000,");
    escribe("z0005.txt", enorme);
    auto r = o.procesa({5, 5}, familia_pnp, "X1", false);
    EXPECT_FALSE(r.exportado);
    ASSERT_EQ(r.leidos.size(), 1u);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto,
              "No se pudo escribir en la tabla zetas: El valor 100000000000000.00 no cabe en el "
              "campo EXENTO (16,2)");
    ASSERT_NE(t.tabla("zetas"), nullptr);
    EXPECT_EQ(t.tabla("zetas")->cuenta(), 0u);
    EXPECT_EQ(lee_dbf(raiz / "zetas.dbf").size(), 1u);  // fields, no record
    EXPECT_FALSE(fs::exists(raiz / "XLS"));

    escribe("z0005.txt", respuesta_pnp(5, "00000020", 0));
    ASSERT_TRUE(o.procesa({5, 5}, familia_pnp, "X1", false).exportado);
    EXPECT_EQ(lee_dbf(raiz / "zetas.dbf").size(), 2u);
}

TEST_F(Obtencion, LaBusquedaDeLasRespuestasBorraLasViejas) {
    escribe("Z0004.TXT", "vieja");
    escribe("z0005.txt", "vieja");
    escribe("Z0007.TXT", respuesta_pnp(7, "00000090", 0));  // a whole answer of an earlier pass
    escribe("z0008.txt", "ajena al rango");
    ASSERT_TRUE(o.obtiene({5, 7}, familia_pnp));
    // Under another letter case an old answer goes; under the run's own name
    // it stays for the run to write over; a missing one waits as an empty file.
    EXPECT_FALSE(fs::exists(raiz / "z0005.txt"));
    for (const char* vacia : {"Z0005.TXT", "Z0006.TXT"})
        EXPECT_EQ(fs::file_size(raiz / vacia), 0u) << vacia;
    EXPECT_TRUE(fs::exists(raiz / "Z0004.TXT"));
    EXPECT_TRUE(fs::exists(raiz / "z0008.txt"));
    EXPECT_EQ(fiscal(), (std::vector<std::string>{
                            linea_memoria_z(4, familia_pnp), linea_memoria_z(5, familia_pnp),
                            linea_memoria_z(6, familia_pnp), linea_memoria_z(7, familia_pnp)}));
    EXPECT_EQ(avisos.estados,
              (std::vector<std::string>{"Validando informaci\xf3n", "Generando Memorias Z..."}));
    EXPECT_EQ(reloj.esperado, std::chrono::milliseconds(300));
    // The run answers Z 4 and Z 6 only: Z 5 (left empty) and Z 7 (its old
    // answer not written over) are left out instead of exporting old data.
    escribe("Z0004.TXT", respuesta_pnp(4, "00000010", 0));
    escribe("Z0006.TXT", respuesta_pnp(6, "00000020", 0));
    auto r = o.procesa({5, 7}, familia_pnp, "X");
    ASSERT_EQ(r.leidos.size(), 2u);
    EXPECT_EQ(r.leidos[0].zeta, "0004");
    EXPECT_EQ(r.leidos[1].zeta, "0006");
    EXPECT_EQ(r.leidos[1].desde, "00000011");
}

// What the pass's runs wrote reaches the parse pass as they wrote it; an
// answer whose writing failed midway is left out, though part of it reached
// its file; one the runs did not hand over is read from its file.
TEST_F(Obtencion, LasRespuestasGrabadasLleganSinLeerseDeNuevo) {
    ASSERT_TRUE(o.obtiene({5, 7}, familia_pnp));
    GrabadoraRespuestas g;
    g.encarga(raiz, "Z0004.TXT", respuesta_pnp(4, "00000010", 0), 1);
    g.encarga(raiz, "Z0005.TXT", respuesta_pnp(5, "00000020", 100), 3);
    EXPECT_TRUE(g.graba().empty());
    EXPECT_EQ(lee_archivo(raiz / "Z0005.TXT"), respuesta_pnp(5, "00000020", 100));
    g.encarga(raiz, "Z0006.TXT", respuesta_pnp(6, "00000030", 200), 5);
    std::vector<GrabadoraRespuestas::Fallo> fallos;
    {
        // Only the first bytes of Z 6 fit under the size limit.
        struct rlimit antes {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &antes), 0);
        auto senal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit corto = antes;
        corto.rlim_cur = 16;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &corto), 0);
        fallos = g.graba();
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
    }
    EXPECT_EQ(fs::file_size(raiz / "Z0006.TXT"), 16u);
    ASSERT_EQ(fallos.size(), 1u);
    EXPECT_EQ(fallos[0].fila, 5u);
    EXPECT_EQ(fallos[0].archivo, "Z0006.TXT");
    escribe("Z0007.TXT", respuesta_pnp(7, "00000040", 300));  // written another way
    escribe("Z0004.TXT", "cambiada luego");  // not read again: what was written counts

    o.recibe(g.toma());
    auto r = o.procesa({5, 7}, familia_pnp, "X");
    ASSERT_TRUE(r.exportado);
    ASSERT_EQ(r.leidos.size(), 3u);
    EXPECT_EQ(r.leidos[0].zeta, "0004");
    EXPECT_EQ(r.leidos[0].hasta, "00000010");
    EXPECT_EQ(r.leidos[1].zeta, "0005");
    EXPECT_EQ(r.leidos[2].zeta, "0007");
    EXPECT_EQ(r.leidos[2].desde, "00000021");

    // A new pass forgets them: its answers are read from the folder again.
    ASSERT_TRUE(o.obtiene({5, 5}, familia_pnp));
    escribe("Z0005.TXT", respuesta_pnp(5, "00000050", 100));
    auto otra = o.procesa({5, 5}, familia_pnp, "X");
    ASSERT_EQ(otra.leidos.size(), 1u);  // Z 4 as it was before this pass: left out
    EXPECT_EQ(otra.leidos[0].hasta, "00000050");
}

// A reader whose runs hand over every answer they write takes only those:
// an old answer under the run's own name is left out even when its file
// changed meanwhile, and the folder is made ready as for any pass.
TEST_F(Obtencion, SiTodasSeEntreganSoloCuentanLasEntregadas) {
    o.solo_entregadas();
    escribe("Z0005.TXT", respuesta_pnp(5, "00000020", 0));  // an earlier pass's
    escribe("z0006.txt", "vieja");
    ASSERT_TRUE(o.obtiene({5, 7}, familia_pnp));
    EXPECT_FALSE(fs::exists(raiz / "z0006.txt"));
    for (const char* vacia : {"Z0006.TXT", "Z0007.TXT"})
        EXPECT_EQ(fs::file_size(raiz / vacia), 0u) << vacia;
    EXPECT_EQ(lee_archivo(raiz / "Z0005.TXT"), respuesta_pnp(5, "00000020", 0));
    escribe("Z0005.TXT", respuesta_pnp(5, "00000030", 100));  // changed, not by the runs
    GrabadoraRespuestas g;
    g.encarga(raiz, "Z0004.TXT", respuesta_pnp(4, "00000010", 0), 1);
    g.encarga(raiz, "Z0006.TXT", respuesta_pnp(6, "00000040", 0), 3);
    EXPECT_TRUE(g.graba().empty());
    o.recibe(g.toma());
    auto r = o.procesa({5, 7}, familia_pnp, "X");
    ASSERT_TRUE(r.exportado);
    ASSERT_EQ(r.leidos.size(), 2u);
    EXPECT_EQ(r.leidos[0].zeta, "0004");
    EXPECT_EQ(r.leidos[1].zeta, "0006");
    EXPECT_EQ(r.leidos[1].desde, "00000011");
}

// The layout found usable is the one read through, though its table
// changes before the parse pass; a pass without that check reads the table
// as it is then.
TEST_F(Obtencion, LasRespuestasSeLeenConLaTramaRevisada) {
    ASSERT_EQ(o.trama_inservible(familia_pnp), "");
    ASSERT_TRUE(t.abrir("ztramaPRUEBA"));
    for (bool hay = t.actual().primero(); hay; hay = t.actual().siguiente())  // one field on
        ASSERT_TRUE(t.actual().reemplaza("vector", t.actual().numero("vector") + 1));
    t.f_cerrar("ztramaPRUEBA");
    escribe("z0005.txt", respuesta_pnp(5, "00000020", 0));
    auto r = o.procesa({5, 5}, familia_pnp, "X");
    ASSERT_EQ(r.leidos.size(), 1u);
    EXPECT_EQ(r.leidos[0].hasta, "00000020");

    ObtencionZ sin_revisar{e, t, avisos, reloj};
    auto s = sin_revisar.procesa({5, 5}, familia_pnp, "X");
    ASSERT_EQ(s.leidos.size(), 1u);
    EXPECT_EQ(s.leidos[0].hasta, "3");
}

TEST_F(Obtencion, RangosRechazadosYDornixNoTocanFiscal) {
    ASSERT_TRUE(pon_en_fiscal(t, {"<REPORTE-X>"}));
    EXPECT_FALSE(o.obtiene({5, 4}, familia_pnp));
    EXPECT_FALSE(o.obtiene({1, 2}, familia_dornix));
    ASSERT_EQ(avisos.mensajes.size(), 2u);
    EXPECT_EQ(avisos.mensajes[0].texto, msg_rango_invertido);
    EXPECT_EQ(avisos.mensajes[1].texto, msg_dornix_sin_lectura);
    EXPECT_EQ(fiscal(), std::vector<std::string>{"<REPORTE-X>"});
}

// A reader that holds fiscal for itself writes each part into it whole: the
// same bytes as a fiscal emptied and then filled, whatever it held before
// (deleted rows included).
TEST_F(Obtencion, FiscalEnteraEsLaDeVaciarYLlenar) {
    auto bytes = [&] {
        t.f_cerrar("fiscal");
        std::ifstream f(raiz / "fiscal.dbf", std::ios::binary);
        std::string b(std::istreambuf_iterator<char>(f), {});
        // The header's date of the last write: a table made stamps the
        // system's day, one appended to the test clock's.
        if (b.size() > 4) b.replace(1, 3, "AMD");
        return b;
    };
    ASSERT_TRUE(t.crea("fiscal", campos_de("fiscal")));
    ASSERT_TRUE(o.obtiene_tramo(5, 7, familia_pnp));
    const std::string vaciada_y_llenada = bytes();

    ASSERT_TRUE(pon_en_fiscal(t, {"<REPORTE-X>", "otra", "y otra", "y una mas", "la quinta"}));
    ASSERT_TRUE(pon_en_fiscal(t, {"<REPORTE-Z>"}));  // the five rows above stay, deleted
    ObtencionZ entera{e, t, avisos, reloj};
    entera.fiscal_entera();
    ASSERT_TRUE(entera.obtiene_tramo(5, 7, familia_pnp));
    EXPECT_EQ(fiscal(), (std::vector<std::string>{linea_memoria_z(5, familia_pnp),
                                                  linea_memoria_z(6, familia_pnp),
                                                  linea_memoria_z(7, familia_pnp)}));
    EXPECT_EQ(bytes(), vaciada_y_llenada);
}

TEST_F(Obtencion, CarpetaDeDestino) {
    EXPECT_EQ(o.destino(), e.c_micarpeta + "/XLS/");
    o.sale_destino("");
    EXPECT_EQ(o.destino(), e.c_micarpeta + "/XLS/");
    EXPECT_EQ(lee_archivo(raiz / "guardado.txt").value_or(""), e.c_micarpeta + "/XLS/");

    o.sale_destino((raiz / "nueva" / "honda").string());
    EXPECT_EQ(o.destino(), (raiz / "nueva" / "honda").string() + "/");
    ObtencionZ otra(e, t, avisos, reloj);
    otra.abre_destino();
    EXPECT_EQ(otra.destino(), o.destino());

    // A missing folder is created; one that cannot be is said plainly.
    escribe("z0001.txt", respuesta_pnp(1, "00000020", 0));
    EXPECT_TRUE(o.procesa({1, 1}, familia_pnp, "X").exportado);
    EXPECT_TRUE(fs::exists(raiz / "nueva" / "honda" / "Z_X_0001_0001.xls"));

    escribe("ocupado", "un archivo, no una carpeta");
    o.sale_destino((raiz / "ocupado" / "XLS").string());
    avisos.mensajes.clear();
    EXPECT_FALSE(o.procesa({1, 1}, familia_pnp, "X").exportado);
    ASSERT_EQ(avisos.mensajes.size(), 1u);
    EXPECT_EQ(avisos.mensajes[0].texto,
              "No se pudo crear la carpeta de destino: " + (raiz / "ocupado" / "XLS/").string());
    EXPECT_EQ(avisos.mensajes[0].icono, Icono::alto);
}
