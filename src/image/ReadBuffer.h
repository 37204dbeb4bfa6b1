#pragma once
// Bytes of an open file handed out one at a time, read in pieces as large as memory allows,
// up to a limit; and the variables the image loading shares.
#include <cstdint>

#include "platform/Dos.h"

// Room for the longest row a PCX header can describe (65536 bytes) and the longest run
// begun at its last position.
constexpr int WorkBufferSize = 65536 + 62;

extern FileVar SourceFile;
extern uint8_t WorkBuffer[WorkBufferSize];

void OpenReadBuffer(int32_t limit);
uint8_t NextByte();
void CloseReadBuffer();
