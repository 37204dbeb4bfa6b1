#pragma once
// Bytes of an open file handed out one at a time, read in pieces as large as memory allows,
// up to a limit; and the variables the image loading shares.
#include <cstdint>

#include "platform/Dos.h"

// Room for the longest row a PCX header can describe (65536 bytes) and the stores of the
// longest run begun at its last position, which the decoder makes 64 bytes long.
constexpr int WorkBufferSize = 65536 + 63;

extern FileVar SourceFile;
extern uint8_t WorkBuffer[WorkBufferSize];

// Limit is the file position where reading stops; a negative one stands for the file's length.
// SourceFile stands where reading begins.
void OpenReadBuffer(int32_t limit);
// Releases the buffer; SourceFile stays open.
void CloseReadBuffer();

// The reader's state, here so that NextByte's common step is a load and a compare.
extern uint8_t* ReadBuf;
extern int32_t ReadBufSize;  // capacity, 0 to 65535
extern int32_t ReadLimit;    // file position where reading stops
extern bool ReadAtEnd;
// The next byte to hand out and the end of the current piece. At the end they frame a single
// zero byte, which NextPiece hands out again and again.
extern const uint8_t* ReadNext;
extern const uint8_t* ReadStop;

// Where the bytes of the current piece are: the next one and the end.
struct ReadPlace {
    const uint8_t* Next;
    const uint8_t* Stop;
};

// Called as soon as the last byte of a piece has been handed out: reads the next piece, or
// finds nothing left before ReadLimit and sets ReadAtEnd. Gives the new place.
ReadPlace NextPiece();

// The next byte before the limit, 0 once there is none; only between OpenReadBuffer and
// CloseReadBuffer. The next piece is read before the last byte of this one is returned, so
// that after the last byte the file stands at the limit. The new place comes back from
// NextPiece in registers rather than through memory, so that a decoding loop has it at hand
// instead of waiting to read it back.
inline uint8_t NextByte()
{
    const uint8_t* next = ReadNext;
    const uint8_t b = *next++;
    if (next == ReadStop) [[unlikely]] {
        const ReadPlace p = NextPiece();
        next = p.Next;
        ReadStop = p.Stop;
    }
    ReadNext = next;
    return b;
}
