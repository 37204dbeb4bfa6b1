#pragma once
// The display's 256-entry palette in the VGA DAC.
#include <cstdint>

void SetPalette(const uint8_t* data, uint8_t first, uint16_t count);
uint8_t BrightestColour();
uint8_t DarkestColour();
