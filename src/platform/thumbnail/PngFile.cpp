#include "platform/thumbnail/PngFile.h"

#include <zlib.h>

#include <cstring>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* kind, const uint8_t* body, size_t length)
{
    Put32(out, static_cast<uint32_t>(length));
    const size_t start = out.size();
    out.insert(out.end(), kind, kind + 4);
    out.insert(out.end(), body, body + length);
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

std::vector<uint8_t> EncodePng(uint32_t width, uint32_t height, const uint8_t* rgb)
{
    // Each row after the filter byte 1: every byte less the one a pixel to its left, which
    // makes runs of the flat areas and gradients that zlib finds.
    const size_t line = size_t{width} * 3;
    std::vector<uint8_t> raw((line + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* to = raw.data() + (line + 1) * y;
        const uint8_t* from = rgb + line * y;
        to[0] = 1;
        std::memcpy(to + 1, from, line < 3 ? line : 3);
        for (size_t i = 3; i < line; ++i) to[1 + i] = static_cast<uint8_t>(from[i] - from[i - 3]);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    // Level 3: most of level 9's gain in a small part of its time, for files a cache keeps.
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 3) != Z_OK) return {};

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filtered rows, not interlaced
    Chunk(out, "IHDR", header.data(), header.size());
    Chunk(out, "IDAT", packed.data(), packedSize);
    Chunk(out, "IEND", nullptr, 0);
    return out;
}
