#include "console/Keyboard.h"

#include "platform/Bios.h"

bool KeyPressed() { return KeyboardHasKey(); }

uint8_t ReadKey()
{
    uint16_t key = KeyboardReadKey();
    uint8_t character = static_cast<uint8_t>(key);
    if (character != 0) return character;
    return static_cast<uint8_t>((key >> 8) | 0x80);
}

void FlushKeyboard()
{
    // The ring is empty when its tail catches up with its head.
    uint8_t* bda = BiosDataArea();
    bda[BdaKeyboardTail] = bda[BdaKeyboardHead];
    bda[BdaKeyboardTail + 1] = bda[BdaKeyboardHead + 1];
}
