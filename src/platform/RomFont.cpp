/*
 * Hands out a pointer to one constant table of 2048 bytes.
 */
#include "platform/Bios.h"

namespace {
const uint8_t Font[2048] = {};
}

const uint8_t* VideoFont8x8() { return Font; }
