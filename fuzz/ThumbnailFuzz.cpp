// Any bytes as a picture for the thumbnailer: the reader ends in a picture or a refusal,
// never touches memory it does not own and never hangs; the picture is the same whatever
// the size of the pieces the file comes in; and each thumbnail pixel lies between the
// picture's darkest and brightest, as a mean of its pixels must.
//
// The reader ignores the header's last two bytes, so they pick the run: byte 126 the
// thumbnail's size (1 to 256), byte 127 the pieces' size (0: the whole file at once).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/thumbnail/PcxReader.h"
#include "platform/thumbnail/Thumbnail.h"

namespace {

[[noreturn]] void Finding(const char* what)
{
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

// 320x200 and a little more: a header claiming the most costs the fuzzer little.
PcxLimits FuzzLimits()
{
    PcxLimits limits;
    limits.MaxPixels = 1 << 16;
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t thumbnailSize = size >= 128 ? data[126] + 1u : 64;
    const size_t piece = size >= 128 ? data[127] : 0;

    MemorySource whole(data, size);
    PcxReader reader;
    if (!reader.Open(whole, FuzzLimits()).empty()) return 0;
    const PcxInfo& info = reader.Info();
    MemorySource pieces(data, size, piece);
    PcxReader inPieces;
    if (!inPieces.Open(pieces, FuzzLimits()).empty()) Finding("refused in pieces, read whole");

    const size_t line = size_t{info.Width} * 3;
    std::vector<uint8_t> row(line), other(line);
    uint8_t low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    const ThumbnailShape shape = ThumbnailShapeOf(info, thumbnailSize);
    if (shape.Width == 0 || shape.Height == 0 || shape.Width > std::max(thumbnailSize, info.Width) ||
        shape.Height > std::max(thumbnailSize, info.Height))
        Finding("a thumbnail shape out of bounds");
    BoxScaler scaler(info.Width, info.Height, shape);
    for (uint32_t y = 0; y < info.Height; ++y) {
        reader.NextRow(row.data());
        inPieces.NextRow(other.data());
        if (row != other) Finding("another row when read in pieces");
        for (size_t i = 0; i < line; ++i) {
            low[i % 3] = std::min(low[i % 3], row[i]);
            high[i % 3] = std::max(high[i % 3], row[i]);
        }
        scaler.AddRow(row.data());
    }
    const std::vector<uint8_t>& out = scaler.Pixels();
    if (out.size() != size_t{shape.Width} * shape.Height * 3) Finding("a thumbnail of another size than its shape");
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] < low[i % 3] || out[i] > high[i % 3]) Finding("a thumbnail pixel outside the picture's range");
    return 0;
}
