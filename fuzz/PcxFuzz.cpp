// Any bytes as a picture file: the size query and the loader end in a picture, a report or a
// run-time error, never touch memory they do not own, never leave the reader's buffer
// behind and never hang.
//
// The loader ignores the header's last word, so it picks the run: 0 is the viewer's own (a
// 64000-byte destination, memory to spare); any other value n gives a destination that lets
// the widest rows through and n bytes of free memory, so the reader refuses, or reads in
// pieces of every size, ending everywhere in the rows.
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "image/PcxImage.h"
#include "image/ReadBuffer.h"
#include "platform/Dos.h"

namespace {

struct Run {
    uint32_t DestSize;
    int64_t FreeMemory;
};

Run RunOf(const uint8_t* data, size_t size)
{
    const unsigned word = size >= 128 ? data[126] | data[127] << 8 : 0;
    if (word == 0) return {64000, 4 << 20};
    return {131072, word};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFile file;
    file.Set(data, size);
    const ShortString name = BytesStr(file.Name().c_str());
    const Run run = RunOf(data, size);

    FreshPc(run.FreeMemory);
    uint16_t width = 0, height = 0;
    uint8_t bits = 0;
    // A size query that ends the program (a file shorter than its header) leaves a PC that a
    // real run would not go on with, and the loader would end at the same read.
    if (TestRunUntilEnd([&] { ReadPcxSize(name, width, height, bits); }) != -1) return 0;

    // Each exactly the size given, so that the sanitizer sees a byte written past it.
    static const std::unique_ptr<uint8_t[]> viewerDest(new uint8_t[64000]), wideDest(new uint8_t[131072]);
    uint8_t* dest = run.DestSize == 64000 ? viewerDest.get() : wideDest.get();
    const int code = TestRunUntilEnd([&] { LoadPcx(dest, run.DestSize, name); });
    if (code == -1 && (SourceFile.Handle != 0 || HeapFreeBytes() != run.FreeMemory)) __builtin_trap();
    return 0;
}
