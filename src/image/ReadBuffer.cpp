// Bytes of an open file handed out one at a time, read in pieces as large as memory allows.
#include "image/ReadBuffer.h"

#include "errors/FatalError.h"
#include "platform/RunTime.h"

ModuleState FileVar SourceFile;
ModuleState uint8_t WorkBuffer[WorkBufferSize];

ModuleState uint8_t* ReadBuf;
ModuleState int32_t ReadBufSize;
ModuleState int32_t ReadLimit;
ModuleState bool ReadAtEnd;
ModuleState const uint8_t* ReadNext;
ModuleState const uint8_t* ReadStop;

namespace {

constexpr int32_t LeastBuffer = 256;
constexpr int32_t LargestRead = 65535;  // one platform read moves at most 64 KB less a byte
constexpr uint8_t EndByte[1] = {0};

void Fill()
{
    const int32_t p = FilePosition(SourceFile);
    int32_t count = ReadBufSize;
    // In 64 bits: a position near the 32-bit end plus the capacity must not wrap.
    if (int64_t{p} + ReadBufSize > ReadLimit) count = ReadLimit - p;
    // A fill of nothing is the end, also for a buffer of no bytes (an empty file): there is
    // no byte to hand out, and the empty block must never be read.
    if (count <= 0) {
        ReadAtEnd = true;
        ReadNext = EndByte;
        ReadStop = EndByte + 1;
        return;
    }
    FileRead(SourceFile, ReadBuf, static_cast<uint16_t>(count));
    ReadNext = ReadBuf;
    ReadStop = ReadBuf + count;
}

}  // namespace

void OpenReadBuffer(int32_t limit)
{
    const int32_t free = HeapFreeBytes();
    if (free < LeastBuffer)
        FatalDetail(Cp850("l'allouage du tampon de lecture dans le fichier"), Cp850("Mémoire libre insuffisante"),
                    Cp850("manque:") + IntStr(LeastBuffer - free) + Cp850(" octets"));
    // All free memory, but no more than the whole file (not only what is left of it) and
    // no more than one read can take.
    ReadBufSize = free;
    const int32_t length = FileLength(SourceFile);
    if (length < ReadBufSize) ReadBufSize = length;
    if (ReadBufSize > LargestRead) ReadBufSize = LargestRead;
    ReadBuf = HeapAllocate(static_cast<uint16_t>(ReadBufSize));
    ReadLimit = limit >= 0 ? limit : FileLength(SourceFile);
    ReadAtEnd = false;
    Fill();
}

ReadPlace NextPiece()
{
    if (ReadAtEnd) return {EndByte, EndByte + 1};
    Fill();
    return {ReadNext, ReadStop};
}

void CloseReadBuffer()
{
    HeapRelease(ReadBuf, static_cast<uint16_t>(ReadBufSize));
    ReadBuf = nullptr;
    ReadBufSize = 0;
    // A stray call after the release hands out 0 instead of touching the freed block.
    ReadAtEnd = true;
    ReadNext = EndByte;
    ReadStop = EndByte + 1;
}
