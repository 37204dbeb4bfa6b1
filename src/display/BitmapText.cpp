#include "display/Mode13.h"

void DrawText(int16_t, int16_t, const ShortString&, uint8_t) {}
void DrawTextOpaque(int16_t, int16_t, const ShortString&, uint8_t, uint8_t) {}
