#pragma once
// Keystrokes as one-byte key codes: the character's code, or the scan code OR 80h for a key
// without a character.
#include <cstdint>

constexpr uint8_t KeyBackspace = 8;
constexpr uint8_t KeyTab = 9;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyEsc = 27;
constexpr uint8_t KeyF1 = 0xBB;
constexpr uint8_t KeyF10 = 0xC4;
constexpr uint8_t KeyHome = 0xC7;
constexpr uint8_t KeyUp = 0xC8;
constexpr uint8_t KeyPgUp = 0xC9;
constexpr uint8_t KeyLeft = 0xCB;
constexpr uint8_t KeyRight = 0xCD;
constexpr uint8_t KeyEnd = 0xCF;
constexpr uint8_t KeyDown = 0xD0;
constexpr uint8_t KeyPgDn = 0xD1;
constexpr uint8_t KeyIns = 0xD2;
constexpr uint8_t KeyDel = 0xD3;

bool KeyPressed();
uint8_t ReadKey();
void FlushKeyboard();
