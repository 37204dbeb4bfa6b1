#pragma once
// The resident mouse driver and the DOS service that finds it.
#include <cstdint>

// The interrupt vector n as DOS reports it (function 35h): segment in the high 16 bits,
// offset in the low 16 bits.
uint32_t DosGetInterruptVector(uint8_t n);

// Driver services by what they do; the driver clips positions to the range last set.
uint16_t MouseDriverReset(uint16_t& buttonCount);                    // 0: status, 0 = no mouse
void MouseDriverState(uint16_t& buttons, uint16_t& x, uint16_t& y);  // 3
void MouseDriverSetPosition(uint16_t x, uint16_t y);                 // 4
void MouseDriverSetXRange(uint16_t min, uint16_t max);               // 7
void MouseDriverSetYRange(uint16_t min, uint16_t max);               // 8
