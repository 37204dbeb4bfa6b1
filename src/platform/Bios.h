#pragma once
// The PC's video and keyboard BIOS services and its first megabyte of memory.
#include <cstdint>

// Video modes.
constexpr uint8_t VideoModeText80x25 = 0x03;
constexpr uint8_t VideoMode320x200x256 = 0x13;

// Sets the video mode (mode 3 clears the text screen to blanks with attribute 7 and puts the
// page-0 cursor at 0,0; mode 0x13 clears the graphics memory and loads the default palette).
void VideoSetMode(uint8_t mode);

// The 8x8 character bitmaps the video BIOS reports for its 8x8 font: 8 bytes per code, top
// row first, bit 7 leftmost; codes 128 to 255 follow those of 0 to 127.
const uint8_t* VideoFont8x8();

// A byte of real-mode memory, segment:offset as the PC forms it (segment * 16 + offset). The
// pointer reaches the 64 KB of its segment, as a far pointer does.
uint8_t* RealAddress(uint16_t segment, uint16_t offset);

inline uint8_t* GraphicsMemory() { return RealAddress(0xA000, 0); }  // 64000 bytes
inline uint8_t* TextMemory() { return RealAddress(0xB800, 0); }      // 80x25 cells, 4000 bytes
inline uint8_t* BiosDataArea() { return RealAddress(0x0040, 0); }    // segment 40h

// Offsets in the BIOS data area.
constexpr uint16_t BdaKeyboardHead = 0x1A;  // 16-bit, offset in segment 40h of the oldest key
constexpr uint16_t BdaKeyboardTail = 0x1C;  // 16-bit, offset where the next key goes
constexpr uint16_t BdaCursorColumn = 0x50;  // page-0 cursor column
constexpr uint16_t BdaCursorRow = 0x51;     // page-0 cursor row

// Keyboard BIOS: whether a keystroke waits (not removed), and read one, waiting for it.
// A keystroke is the scan code in the high byte and the character code in the low byte.
bool KeyboardHasKey();
uint16_t KeyboardReadKey();

// VESA BIOS Extension calls; each returns the status word (AX) as the BIOS leaves it.
uint16_t VbeControllerInfo(uint8_t* info512);                    // function 00h, ES:DI
uint16_t VbeModeInformation(uint16_t mode, uint8_t* info256);    // function 01h, CX, ES:DI
uint16_t VbeCurrentMode(uint16_t& bx);                           // function 03h, BX out
uint16_t VbeWindowPosition(uint8_t window, uint16_t& position);  // function 05h/01h, BL in, DX out
