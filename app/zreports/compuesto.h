#pragma once
// A compound document (512-byte sectors, one FAT, no mini stream) holding a
// single stream under its root: the container an XLS workbook travels in.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvesk {

// Built where the stream is: `s` holds room for the header
// (cabecera_compuesto bytes) and then the stream, and becomes the document.
// False, `s` as it was, when the stream is too large for a FAT listed in the
// header alone (about 6.8 MB, far above a 4,000-Z export). Streams shorter
// than 4096 bytes are padded with zeros to that size, so readers look for
// them in the regular sectors and not in a mini stream.
inline constexpr std::size_t cabecera_compuesto = 512;
bool envuelve_compuesto(std::u16string_view nombre_flujo, std::string& s);

}  // namespace tarvesk
