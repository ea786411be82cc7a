#pragma once
// Little-endian writers for the binary files this area produces.
#include <cstdint>
#include <cstring>
#include <string>

namespace tarvesk {

inline void pon8(std::string& s, uint8_t v) {
    s += static_cast<char>(v);
}
inline void pon16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
inline void pon32(std::string& s, uint32_t v) {
    pon16(s, static_cast<uint16_t>(v & 0xFFFF));
    pon16(s, static_cast<uint16_t>(v >> 16));
}
inline void pon_doble(std::string& s, double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    pon32(s, static_cast<uint32_t>(b & 0xFFFFFFFF));
    pon32(s, static_cast<uint32_t>(b >> 32));
}
// Overwrites four bytes at `pos`, for sizes and offsets known only later.
inline void fija32(std::string& s, size_t pos, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[pos + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace tarvesk
