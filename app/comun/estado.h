#pragma once
// The run's global settings and flags, named as the whole program knows them.
// One object, created by the program and passed by reference.
#include <array>
#include <string>

namespace tarvesk {

struct Estado {
    // Folders. Folder texts end with "/" (drive globals stay "" on Linux).
    std::string zubica;        // working folder path
    std::string c_midisco;     // drive of the working folder: always ""
    std::string c_micarpeta;   // working folder without trailing "/": base of the Z export folder
    std::string c_eldisco;     // drive of the base folder: always ""
    std::string c_carpeta;     // base folder for "x" and "z" tables; "" means the working folder
    std::string zudat;         // data folder
    std::string zuayu;         // folder of the title bars' help table

    // Station.
    bool c_estacion = false;
    int c_numesta = 0;
    std::string c_nomesta;

    // Company register and program identity.
    int jnum_emp = 1;
    std::string jreg_emp = "0001";
    std::string mi_programa = "Tarvesk";
    std::string c_nombre_programa = "tarvesk";
    std::string mi_version;
    std::string miproyecto;

    // Company.
    std::string zempresa, mi_empresa;
    std::string zrif, mi_rif;
    std::string zdireccion, mi_direccion;
    std::string c_num_rif;
    bool c_contribuye = false;

    // Printer.
    std::string c_tipo = "1";
    std::string c_modelo = "2";
    std::string c_nomimpre;
    std::string c_puerto;
    std::string c_ip, c_puerta;
    bool c_bits32 = false;
    std::string c_latrama;
    std::string c_pie1, c_pie2, c_pie3;

    // System.
    double c_tiempo = 0;
    std::string c_archifis;
    std::string c_arimprimir;
    double c_tf_lm = 0, c_tf_lc = 0;
    bool c_colai = false;
    bool c_minimiza = false;
    std::string c_ffecha;
    bool c_dpuntos = false;
    double c_iva1 = 0, c_iva2 = 0, c_iva3 = 0, c_iva4 = 0;
    double c_horaz = 0;
    std::string c_mensa, c_otro;
    bool c_autosale = false;

    std::string c_aviso1 = "Aviso del Sistema";
    std::string c_aviso = "Aviso del Sistema";
    std::string xpic1 = "999,999,999,999.99";

    // Logged-in user.
    std::string c_usuario, c_negadas;
    bool c_limitado = false;

    // Run flags.
    int la_etapa = 0;
    bool swsalida = false;
    bool swsalir = false;
    bool swexclusivo = false;
    bool swsistema = true;
    bool swactivar = false, swfiscal = false, swpuerto = false, swimpreso = false;

    // Day names from Sunday, month names from January.
    std::array<std::string, 7> vsemana{"Domingo", "Lunes",   "Martes", "Miercoles",
                                       "Jueves",  "Viernes", "Sabado"};
    std::array<std::string, 12> vmeses{"Enero",      "Febrero", "Marzo",     "Abril",
                                       "Mayo",       "Junio",   "Julio",     "Agosto",
                                       "Septiembre", "Octubre", "Noviembre", "Diciembre"};
};

}  // namespace tarvesk
