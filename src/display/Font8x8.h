#pragma once
// The 8x8 character bitmaps of the 256 codes, 8 bytes each, as the video BIOS gives them.
#include <cstdint>

extern const uint8_t* FontGlyphs;

void Font8x8Init();
