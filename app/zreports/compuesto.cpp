#include "compuesto.h"

#include <cstdint>

#include "bytes.h"

namespace tarvesk {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kPorSectorFat = kSector / 4;
constexpr uint32_t kFatEnCabecera = 109;
constexpr uint32_t kLibre = 0xFFFFFFFF;
constexpr uint32_t kFinCadena = 0xFFFFFFFE;
constexpr uint32_t kSectorFat = 0xFFFFFFFD;
constexpr uint32_t kSinEntrada = 0xFFFFFFFF;
constexpr uint32_t kFlujoMinimo = 4096;

uint32_t sectores(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + kSector - 1) / kSector);
}

void rellena_sector(std::string& s) {
    if (s.size() % kSector) s.append(kSector - s.size() % kSector, '\0');
}

// A directory entry of 128 bytes; `tipo` 5 root, 2 stream, 0 unused.
void entrada(std::string& s, std::u16string_view nombre, uint8_t tipo, uint32_t hijo,
             uint32_t inicio, uint32_t tamano) {
    size_t base = s.size();
    for (char16_t c : nombre) pon16(s, c);
    s.resize(base + 64, '\0');
    pon16(s, tipo ? static_cast<uint16_t>((nombre.size() + 1) * 2) : 0);
    pon8(s, tipo);
    pon8(s, tipo ? 1 : 0);  // black node: a tree of one entry per level
    pon32(s, kSinEntrada);
    pon32(s, kSinEntrada);
    pon32(s, hijo);
    s.append(16 + 4 + 16, '\0');  // class id, state bits, creation and change times
    pon32(s, inicio);
    pon32(s, tamano);
    pon32(s, 0);
}

}  // namespace

bool envuelve_compuesto(std::u16string_view nombre_flujo, std::string& s) {
    static_assert(cabecera_compuesto == kSector);
    if (nombre_flujo.size() > 31 || s.size() < kSector) return false;
    const std::size_t largo = s.size() - kSector;
    uint32_t tamano = static_cast<uint32_t>(largo < kFlujoMinimo ? kFlujoMinimo : largo);
    if (largo > UINT32_MAX / 2) return false;
    uint32_t datos = sectores(tamano);
    uint32_t directorio = datos;  // one sector: root, the stream and two unused entries
    uint32_t fat = 1;
    while (fat * kPorSectorFat < datos + 1 + fat) ++fat;
    if (fat > kFatEnCabecera) return false;

    std::string h;
    h.reserve(kSector);
    const unsigned char firma[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    h.append(reinterpret_cast<const char*>(firma), 8);
    h.append(16, '\0');
    pon16(h, 0x003E);  // minor version
    pon16(h, 0x0003);  // major version 3: 512-byte sectors
    pon16(h, 0xFFFE);  // little-endian
    pon16(h, 9);       // sector size 2^9
    pon16(h, 6);       // mini sector size 2^6
    h.append(6, '\0');
    pon32(h, 0);  // directory sectors (always 0 in version 3)
    pon32(h, fat);
    pon32(h, directorio);
    pon32(h, 0);
    pon32(h, kFlujoMinimo);  // mini stream cut-off
    pon32(h, kFinCadena);    // no mini FAT
    pon32(h, 0);
    pon32(h, kFinCadena);  // no DIFAT sectors
    pon32(h, 0);
    for (uint32_t i = 0; i < kFatEnCabecera; ++i) pon32(h, i < fat ? directorio + 1 + i : kLibre);
    s.replace(0, kSector, h);

    s.reserve(std::size_t(kSector) * (1 + datos + 1 + fat));
    s.append(tamano - largo, '\0');
    rellena_sector(s);

    entrada(s, u"Root Entry", 5, 1, kFinCadena, 0);
    entrada(s, nombre_flujo, 2, kSinEntrada, 0, tamano);
    entrada(s, u"", 0, kSinEntrada, 0, 0);
    entrada(s, u"", 0, kSinEntrada, 0, 0);

    for (uint32_t i = 0; i < fat * kPorSectorFat; ++i) {
        uint32_t v = kLibre;
        if (i + 1 < datos)
            v = i + 1;
        else if (i + 1 == datos || i == directorio)
            v = kFinCadena;
        else if (i > directorio && i <= directorio + fat)
            v = kSectorFat;
        pon32(s, v);
    }
    return true;
}

}  // namespace tarvesk
