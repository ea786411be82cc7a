#pragma once
// A compound document (512-byte sectors, one FAT, no mini stream) holding a
// single stream under its root: the container an XLS workbook travels in.
#include <optional>
#include <string>
#include <string_view>

namespace tarvesk {

// The document's bytes, or nullopt when the stream is too large for a FAT
// listed in the header alone (about 6.8 MB, far above a 4,000-Z export).
// Streams shorter than 4096 bytes are padded with zeros to that size, so
// readers look for them in the regular sectors and not in a mini stream.
std::optional<std::string> documento_compuesto(std::u16string_view nombre_flujo,
                                               std::string_view flujo);

}  // namespace tarvesk
