#pragma once
// Tagged message texts of the message dialogs: "<MENSAJE texto>",
// "<TITULO titulo>", "<AUDIO archivo>", "<TAMA_LETRA n>", or plain text.
#include <string>
#include <string_view>

#include "comun/cp1252.h"

namespace tarvesk {

// The message shown when a caller gives none.
inline constexpr std::string_view mensaje_por_omision = "Verifique la información"_1252;

struct MensajeEtiquetado {
    std::string mensaje;      // the "<MENSAJE " value, or the whole text
    bool con_titulo = false;  // a "<TITULO " tag is present: own title colour and a continue button
    std::string titulo = "Aviso";
    std::string audio;    // file name in the audio folder; "" without "<AUDIO "
    int tama_letra = 0;   // 0 keeps the dialog's own size
    bool amplio = false;  // the wide dialog: a "<MENSAJE " value over 200 characters
};

// The characters after the first occurrence of `etiqueta` up to the next
// `fin` (or the end); "" when the tag does not occur.
std::string saca_etiqueta(std::string_view etiqueta, std::string_view texto, char fin = '>');

MensajeEtiquetado lee_mensaje(std::string_view texto);

}  // namespace tarvesk
