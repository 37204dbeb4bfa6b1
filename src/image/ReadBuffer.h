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

// Limit is the file position where reading stops; a negative one stands for the file's length.
// SourceFile stands where reading begins.
void OpenReadBuffer(int32_t limit);
// Releases the buffer; SourceFile stays open.
void CloseReadBuffer();

// The reader's state, here so that NextByte's common step costs no call.
extern uint8_t* ReadBuf;
extern int32_t ReadBufSize;     // capacity, 0 to 65535
extern uint16_t ReadBufPos;     // next byte to hand out
extern uint16_t ReadBufFilled;  // bytes the current fill brought
extern int32_t ReadLimit;       // file position where reading stops
extern bool ReadAtEnd;

// Reads the next piece, or sets ReadAtEnd when nothing is left before ReadLimit.
void FillReadBuffer();

// The next byte before the limit, 0 once there is none. The next piece is read as soon as
// the last byte of this one is handed out, so that after the last byte the file stands at
// the limit.
inline uint8_t NextByte()
{
    if (ReadAtEnd) return 0;
    const uint8_t b = ReadBuf[ReadBufPos++];
    if (ReadBufPos == ReadBufFilled) FillReadBuffer();
    return b;
}
