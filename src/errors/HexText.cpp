#include "errors/HexText.h"

ShortString ByteToHex(uint8_t) { return ShortString{}; }
ShortString WordToHex(uint16_t) { return ShortString{}; }
