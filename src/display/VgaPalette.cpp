#include "display/VgaPalette.h"

void SetPalette(const uint8_t*, uint8_t, uint16_t) {}
uint8_t BrightestColour() { return 15; }
uint8_t DarkestColour() { return 0; }
