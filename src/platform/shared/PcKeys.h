#pragma once
// PC keyboard scan codes (set 1, as the BIOS reports them) of the keys the host translates.
#include <cstdint>

constexpr uint8_t ScanEsc = 0x01;
constexpr uint8_t ScanBackspace = 0x0E;
constexpr uint8_t ScanTab = 0x0F;
constexpr uint8_t ScanEnter = 0x1C;
constexpr uint8_t ScanF1 = 0x3B;  // F1 to F10 are consecutive
constexpr uint8_t ScanHome = 0x47;
constexpr uint8_t ScanUp = 0x48;
constexpr uint8_t ScanPgUp = 0x49;
constexpr uint8_t ScanLeft = 0x4B;
constexpr uint8_t ScanRight = 0x4D;
constexpr uint8_t ScanEnd = 0x4F;
constexpr uint8_t ScanDown = 0x50;
constexpr uint8_t ScanPgDn = 0x51;
constexpr uint8_t ScanIns = 0x52;
constexpr uint8_t ScanDel = 0x53;

// A keystroke as the BIOS ring holds it: character code (0 for a key without one) and scan
// code.
struct PcKey {
    uint8_t Character;
    uint8_t Scan;
};
