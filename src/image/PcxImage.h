#pragma once
// PCX pictures: version 5, run-length encoded, 8 bits per pixel, 256-colour palette at the end.
#include <cstdint>

#include "platform/ShortString.h"

#pragma pack(push, 1)
struct PcxHeader {
    uint8_t Manufacturer;
    uint8_t Version;
    uint8_t Encoding;
    uint8_t BitsPerPixel;
    uint16_t Xmin, Ymin, Xmax, Ymax;
    uint16_t HDpi, VDpi;
    uint8_t Colormap[48];
    uint8_t Reserved;
    uint8_t NPlanes;
    uint16_t BytesPerLine;
    uint16_t PaletteInfo;
    uint16_t HScreenSize, VScreenSize;
    uint8_t Filler[54];
};
#pragma pack(pop)
static_assert(sizeof(PcxHeader) == 128);

extern PcxHeader Header;

void ReadPcxSize(const ShortString& name, uint16_t& width, uint16_t& height, uint8_t& bits);
// Dest holds destSize bytes; a picture that does not fit is refused.
void LoadPcx(uint8_t* dest, uint32_t destSize, const ShortString& name);
