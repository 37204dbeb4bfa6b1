/*
 * Keeps the video BIOS's font address in a shared pointer.
 */
#include "display/Font8x8.h"

#include "platform/Bios.h"
#include "platform/RunTime.h"

// Null until Font8x8Init runs.
ModuleState const uint8_t* FontGlyphs;

void Font8x8Init() { FontGlyphs = VideoFont8x8(); }
