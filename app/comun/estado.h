#pragma once
// The run's global settings and flags, named as the whole program knows them.
// One object, created by the program and passed by reference; its members are
// grouped by who writes them, and a function that needs one group only may
// take that group.
#include <array>
#include <string>

namespace tarvesk {

// Written by start-up (`carpetas_de`, `Inicio`): where the installation is,
// which station and company run it, and the program's fixed texts.
struct EstadoArranque {
    // Folders. Folder texts end with "/" (drive globals stay "" on Linux).
    std::string zubica;       // working folder path
    std::string c_midisco;    // drive of the working folder: always ""
    std::string c_micarpeta;  // working folder without trailing "/": base of the Z export folder
    std::string c_eldisco;    // drive of the base folder: always ""
    std::string c_carpeta;    // base folder for "x" and "z" tables; "" means the working folder
    std::string zudat;        // data folder
    std::string zuayu;        // folder of the title bars' help table

    // Station (table zestacion).
    bool c_estacion = false;  // this is a workstation sharing a main installation's tables
    int c_numesta = 0;        // station number, shown with three digits
    std::string c_nomesta;    // station name

    // Company register and program identity.
    int jnum_emp = 1;                           // company number
    std::string jreg_emp = "0001";              // company number with four digits
    std::string mi_programa = "Tarvesk";        // program name in titles
    std::string c_nombre_programa = "tarvesk";  // program file a station folder links to
    std::string mi_version;                     // version text shown with the name
    std::string miproyecto;                     // splash title: name and version

    // Company (table xcontrol); the z... and mi_... copies hold the same text.
    std::string zempresa, mi_empresa;      // company name
    std::string zrif, mi_rif;              // RIF as written, J-12345678-9
    std::string zdireccion, mi_direccion;  // address
    std::string c_num_rif;                 // RIF without dashes, its last 9 characters
    bool c_contribuye = false;             // special taxpayer

    // Message titles and the calculator's display pattern.
    std::string c_aviso1 = "Aviso del Sistema";
    std::string c_aviso = "Aviso del Sistema";
    std::string xpic1 = "999,999,999,999.99";

    // Day names from Sunday, month names from January.
    std::array<std::string, 7> vsemana{"Domingo", "Lunes",   "Martes", "Miercoles",
                                       "Jueves",  "Viernes", "Sabado"};
    std::array<std::string, 12> vmeses{"Enero",      "Febrero", "Marzo",     "Abril",
                                       "Mayo",       "Junio",   "Julio",     "Agosto",
                                       "Septiembre", "Octubre", "Noviembre", "Diciembre"};
};

// Settings read by start-up from ximpresora and xsistema, and written again
// by the parameters form when it closes.
struct EstadoAjustes {
    // Printer.
    std::string c_tipo = "1";            // The Factory's connection: "1" USB (tf-ifuu), else serial
    std::string c_modelo = "2";          // family: "1" PNP, "2" The Factory, "3" Dornix
    std::string c_nomimpre;              // family name shown
    std::string c_puerto;                // serial port, "COMn"
    std::string c_ip, c_puerta;          // network address and TCP port; empty: serial
    bool c_bits32 = false;               // Dornix through DN32.so
    std::string c_latrama;               // Z layout name, capitals
    std::string c_pie1, c_pie2, c_pie3;  // footer lines (a printing run also sets them)

    // System.
    double c_tiempo = 0;              // seconds between two looks at the watched folder
    std::string c_archifis;           // watched file pattern, folder included
    double c_tf_lm = 0, c_tf_lc = 0;  // The Factory's amount and quantity widths, digits
    bool c_colai = false;             // print queue shared by several stations (wildcards allowed)
    bool c_minimiza = false;  // minimise the main window after a document (the monitor clears it)
    std::string c_ffecha;     // date format of credit notes
    bool c_dpuntos = false;   // credit notes' time with ":"
    double c_iva1 = 0, c_iva2 = 0, c_iva3 = 0, c_iva4 = 0;  // IVA rates, percent
    double c_horaz = 0;           // hours after the last Z before one is due (24 to 48)
    std::string c_mensa, c_otro;  // the settings' "mensa" and "otro" texts, as stored
    bool c_autosale = false;      // leave the program after printing
};

// Written by the login.
struct EstadoUsuario {
    std::string c_usuario;    // who logged in
    std::string c_negadas;    // the user's "negadas" field, as stored
    bool c_limitado = false;  // the user's "limitado" field
};

// Written while the program runs: the start-up stages, the main window and
// its monitor, and the printing runs.
struct EstadoCorrida {
    int la_etapa = 0;          // start-up stage: 0 splash .. 4 logged in, 5 login failed
    bool swsalida = false;     // leave the program (login failed, exit asked, family changed)
    bool swsalir = false;      // the exit dialog confirmed
    bool swexclusivo = false;  // tables are opened exclusively
    bool swsistema = true;     // "x" tables in base/sistema/, "z" tables in the base folder
    bool swactivar = false;    // the printer check passed: the monitor may watch
    bool swfiscal = false;     // the check found the printer on line
    bool swpuerto = false;     // the check opened the port
    bool swimpreso = false;    // a printing run sent a document (the main window clears it)
    bool swsinpausas = false;  // the printing runs skip the strip's display pauses
    std::string c_arimprimir;  // the document waiting while a due Z is printed
    bool c_impresora_de_prueba =
        false;  // the printer is a stand-in of the test bench: every title says so
};

struct Estado : EstadoArranque, EstadoAjustes, EstadoUsuario, EstadoCorrida {};

}  // namespace tarvesk
