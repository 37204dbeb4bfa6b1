#pragma once
// The PC's I/O ports that the system drives: the VGA DAC and the CRT controller.
#include <cstdint>

constexpr uint16_t PortDacPixelMask = 0x3C6;
constexpr uint16_t PortDacReadIndex = 0x3C7;
constexpr uint16_t PortDacWriteIndex = 0x3C8;
constexpr uint16_t PortDacData = 0x3C9;
constexpr uint16_t PortCrtIndex = 0x3D4;  // data port is 0x3D5

constexpr uint8_t CrtCursorStart = 0x0A;
constexpr uint8_t CrtCursorEnd = 0x0B;
constexpr uint8_t CrtCursorHigh = 0x0E;
constexpr uint8_t CrtCursorLow = 0x0F;

void PortWrite8(uint16_t port, uint8_t value);
uint8_t PortRead8(uint16_t port);
// One 16-bit transfer: the low byte to the port, the high byte to the port after it, as the
// CRT controller takes its index and value.
void PortWrite16(uint16_t port, uint16_t value);
