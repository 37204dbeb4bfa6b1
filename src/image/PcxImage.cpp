#include "image/PcxImage.h"

#include "platform/RunTime.h"

ModuleState PcxHeader Header;

void ReadPcxSize(const ShortString&, uint16_t& width, uint16_t& height, uint8_t& bits)
{
    width = 320;
    height = 200;
    bits = 8;
}

void LoadPcx(uint8_t*, uint32_t, const ShortString&) {}
