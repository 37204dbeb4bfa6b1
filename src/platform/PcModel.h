#pragma once
// The PC model behind the services, as the device sets see it. The system never includes
// this: it reaches the model only through the service headers.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ShortString.h"
#include "platform/shared/Unicode.h"

// Power-on state: memory zeroed, the DAC and CRT at rest, no file open, the heap empty, no
// VBE functions, no program argument.
void PcModelReset();

uint8_t CurrentVideoMode();

// The VGA DAC: 256 entries of 6-bit red, green and blue; the pixel mask ANDs every pixel.
struct DacState {
    uint8_t Palette[256][3];
    uint8_t PixelMask;
    uint8_t WriteIndex;
    uint8_t ReadIndex;
    uint8_t Component;  // 0 red, 1 green, 2 blue of the entry being read or written
};
const DacState& Dac();
// Grows on every change of a palette entry or of the pixel mask, so a device can tell when
// to rebuild its colours.
uint32_t DacChangeCount();

uint8_t CrtRegister(uint8_t index);

// The keyboard interrupt's half: a keystroke into the BIOS type-ahead ring. False when the
// ring is full and the key is lost, as on the PC.
bool KeyboardPush(uint8_t character, uint8_t scan);

// The mouse hardware's half of the driver: where the pointer is and which buttons are down.
// Positions are clipped to the driver's range.
void MouseDriverPointerAt(int x, int y);
void MouseDriverButtons(uint16_t buttons);
struct MouseDriverView {
    int X, Y, MinX, MaxX, MinY, MaxY;
    uint16_t Buttons;
};
MouseDriverView MouseDriverNow();

// What the VESA BIOS answers. With Present false every function returns AX as it was given
// and fills nothing, as a BIOS without VBE does.
struct VbeModeAnswer {
    uint16_t Status = 0x004F;
    std::array<uint8_t, 256> Info{};
};
struct VbeAnswers {
    bool Present = false;
    uint16_t ControllerStatus = 0x004F;
    std::array<uint8_t, 512> Controller{};  // VideoModePtr at 0Eh is filled in by the model
    std::vector<uint16_t> ModeList;         // placed in memory at C000:0000
    bool ModeListEnded = true;              // false: no FFFFh mark in the whole segment
    uint16_t CurrentModeStatus = 0x004F;
    uint16_t CurrentMode = 0x0003;
    std::map<uint16_t, VbeModeAnswer> Modes;
    VbeModeAnswer UnknownMode{0x014F, {}};  // a mode number the table does not hold
    uint16_t WindowStatus = 0x004F;
    uint16_t WindowPosition[2] = {0, 0};
};
VbeAnswers& Vbe();
// A mode information block with the fields the system reads.
VbeModeAnswer VbeModeEntry(uint16_t width, uint16_t height, uint8_t bits, uint16_t attributes = 0x009B,
                           uint8_t winA = 0x07, uint8_t winB = 0x00, uint16_t granularity = 64);
// Controller information of the given VBE version (BCD bytes, 2.0 is major 2, minor 0).
void VbeSetVersion(uint8_t major, uint8_t minor);

// The program's first argument in code page 850, and the host's own bytes for it: a file
// name that begins with the argument is opened under those bytes, so a name with characters
// outside code page 850 still opens its own file.
void SetFirstArgument(const ShortString& cp850, const std::string& hostBytes);

// The BIOS teletype: a character at the page-0 cursor with carriage return, line feed,
// backspace and bell handled and the screen scrolled at the bottom, as DOS writes.
void BiosTeletype(uint8_t c);

// Runs the system's start-up: module state cleared, then the program itself.
[[noreturn]] void RunProgram();

// The file layer's mapping of host errors onto DOS codes.
uint8_t DosErrorFromErrno(int err);

// Ends with the given code after a run-time error at a place in the program.
[[noreturn]] void RunTimeErrorAt(uint8_t n, const void* place);
// A break request noticed by a device: the program ends with 255 and no message.
[[noreturn]] void BreakRequested();
