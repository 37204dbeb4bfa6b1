#pragma once
// Hexadecimal text for messages: upper-case digits, suffix "h", "0" before a leading letter.
#include <cstdint>

#include "platform/ShortString.h"

ShortString ByteToHex(uint8_t value);
ShortString WordToHex(uint16_t value);
