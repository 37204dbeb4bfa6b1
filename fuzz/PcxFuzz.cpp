// Any bytes as a picture file: the size query and the loader end in a picture, a report or a
// run-time error, never touch memory they do not own, never leave the reader's buffer
// behind and never hang; and a picture they load holds the pixels that a plain decoder,
// one byte at a time, finds in the file.
//
// The loader ignores the header's last word, so it picks the run: 0 is the viewer's own (a
// 64000-byte destination, memory to spare); any other value n gives a destination that lets
// the widest rows through and n bytes of free memory, so the reader refuses, or reads in
// pieces of every size, ending everywhere in the rows.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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

// The rows as the file gives them: the data between the header and the palette, zeros past
// their end; each row its even length long, a run past it cut off, its first width bytes
// kept. Not counted for coverage: the fuzzer is after the loader's paths, not these.
[[clang::no_sanitize("coverage")]] bool HoldsTheRows(const uint8_t* data, size_t size, const uint8_t* picture)
{
    const uint32_t width = (data[8] | data[9] << 8) + 1u, height = (data[10] | data[11] << 8) + 1u;
    const uint32_t line = width + (width & 1);
    const size_t end = size >= 768 + 128 ? size - 768 : 128;
    size_t at = 128;
    std::vector<uint8_t> row(line);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < line;) {
            const uint8_t c = at < end ? data[at++] : 0;
            if (c < 192) {
                row[x++] = c;
                continue;
            }
            const uint8_t v = at < end ? data[at++] : 0;
            for (uint32_t n = c - 192u; n > 0 && x < line; --n) row[x++] = v;
        }
        if (std::memcmp(row.data(), picture + size_t{y} * width, width) != 0) return false;
    }
    return true;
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
    if (code != -1) return 0;
    if (SourceFile.Handle != 0) Finding("the picture file is still open after the load");
    if (HeapFreeBytes() != run.FreeMemory) Finding("the reader's buffer is still allocated after the load");
    if (!HoldsTheRows(data, size, dest)) Finding("the picture differs from the rows of the file");
    return 0;
}
