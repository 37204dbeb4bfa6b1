#include "platform/thumbnail/PcxReader.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t HeaderSize = 128;
constexpr uint64_t EndPaletteSize = 1 + 768;  // the marker byte 12, then 256 RGB triples
constexpr size_t PieceSize = 64 * 1024;

unsigned Word(const uint8_t* h, int at) { return h[at] | h[at + 1] << 8; }

// All n bytes, through a source that may give fewer at a time.
bool ReadExactly(ByteSource& source, uint64_t offset, uint8_t* to, size_t n)
{
    for (size_t done = 0, got = 0; done < n; done += got)
        if ((got = source.ReadAt(offset + done, to + done, n - done)) == 0) return false;
    return true;
}

// The colours that EGA and VGA cards start with, which a picture without a palette of its
// own was drawn in.
constexpr uint8_t EgaColours[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                       {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                       {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                       {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
// The CGA's bright palette 1, the one its four-colour mode started in.
constexpr uint8_t CgaColours[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};

}  // namespace

size_t MemorySource::ReadAt(uint64_t offset, uint8_t* to, size_t n)
{
    if (offset >= Length) return 0;
    n = std::min<uint64_t>(n, Length - offset);
    if (Piece != 0) n = std::min(n, Piece);
    std::memcpy(to, Data + offset, n);
    return n;
}

std::string PcxReader::Open(ByteSource& source, const PcxLimits& limits)
{
    *this = PcxReader();
    Source = &source;
    const uint64_t size = source.Size();
    uint8_t h[HeaderSize];
    if (size < HeaderSize || !ReadExactly(source, 0, h, HeaderSize)) return "not a PCX file: shorter than a header";
    if (h[0] != 10) return "not a PCX file";
    PcxInfo& p = Picture;
    p.Version = h[1];
    if (p.Version != 0 && (p.Version < 2 || p.Version > 5))
        return "a PCX version (" + std::to_string(p.Version) + ") that no writer made";
    if (h[2] > 1) return "a PCX coding (" + std::to_string(h[2]) + ") that no writer made";
    p.Encoded = h[2] == 1;
    p.BitsPerPixel = h[3];
    p.Planes = h[65];
    const unsigned bits = p.BitsPerPixel * p.Planes;
    const bool indexed = (p.BitsPerPixel == 1 || p.BitsPerPixel == 2 || p.BitsPerPixel == 4) && bits <= 4;
    p.Rgb = p.BitsPerPixel == 8 && (p.Planes == 3 || p.Planes == 4);
    if (!indexed && !p.Rgb && !(p.BitsPerPixel == 8 && p.Planes == 1))
        return "a PCX layout of " + std::to_string(p.BitsPerPixel) + " bits in " + std::to_string(p.Planes) +
               " planes, which no writer made";

    const unsigned xmin = Word(h, 4), ymin = Word(h, 6), xmax = Word(h, 8), ymax = Word(h, 10);
    if (xmax < xmin || ymax < ymin) return "a PCX header whose picture ends before it begins";
    p.Width = xmax - xmin + 1;
    p.Height = ymax - ymin + 1;
    p.BytesPerLine = Word(h, 66);
    // In 64 bits, where no product of header words wraps.
    const uint64_t needed = (uint64_t{p.Width} * p.BitsPerPixel + 7) / 8;
    if (p.BytesPerLine < needed) return "a PCX header whose rows are shorter than its width";
    const uint64_t pixels = uint64_t{p.Width} * p.Height;
    // Padding beyond a few bytes a pixel is a lying header, and would cost time for nothing.
    const uint64_t rowBytes = uint64_t{p.Height} * p.Planes * p.BytesPerLine;
    if (pixels > limits.MaxPixels || rowBytes > 4 * limits.MaxPixels + uint64_t{p.Height} * p.Planes * 8)
        return "a picture of " + std::to_string(p.Width) + "x" + std::to_string(p.Height) +
               ", larger than a thumbnail is made of";
    p.ShownAt43 = p.Width == 320 && p.Height == 200;

    End = size;
    if (p.BitsPerPixel == 8 && p.Planes == 1) {
        uint8_t tail[EndPaletteSize];
        if (size >= HeaderSize + EndPaletteSize && ReadExactly(source, size - EndPaletteSize, tail, EndPaletteSize) &&
            tail[0] == 12) {
            p.EndPalette = true;
            End = size - EndPaletteSize;
            // The viewer's pictures go through the VGA's 6-bit DAC, which keeps each value's
            // top 6 bits; the screen shows them widened back to 8.
            for (int i = 0; i < 768; ++i)
                p.Palette[i] = p.ShownAt43 ? (tail[1 + i] & 0xFC) | tail[1 + i] >> 6 : tail[1 + i];
        } else {
            for (int i = 0; i < 768; ++i) p.Palette[i] = static_cast<uint8_t>(i / 3);  // grey levels
        }
    } else if (bits == 1) {
        // Monochrome: the bits a screen lit, white on black, whatever the header palette holds.
        std::memset(p.Palette.data() + 3, 255, 3);
    } else if (indexed) {
        const bool none = p.Version == 3 || std::all_of(h + 16, h + 64, [](uint8_t v) { return v == 0; });
        for (int i = 0; i < 16; ++i)
            for (int c = 0; c < 3; ++c)
                p.Palette[i * 3 + c] = !none ? h[16 + i * 3 + c] : bits == 2 ? CgaColours[i % 4][c] : EgaColours[i][c];
    }
    // A run takes two bytes for a byte of the rows at most (none for a run of 0): a file that
    // goes on is read no further than that.
    End = std::min(End, HeaderSize + 2 * rowBytes);
    Next = HeaderSize;
    Line.assign(size_t{p.Planes} * p.BytesPerLine, 0);
    Buffer.resize(PieceSize);
    return "";
}

void PcxReader::Refill()
{
    At = 0;
    Held = Next < End ? Source->ReadAt(Next, Buffer.data(), std::min<uint64_t>(PieceSize, End - Next)) : 0;
    if (Held == 0) {
        End = Next;  // dry, or a read error: zeros from here on
        return;
    }
    Next += Held;
}

uint8_t PcxReader::NextByte()
{
    if (At == Held) {
        Refill();
        if (Held == 0) return 0;
    }
    return Buffer[At++];
}

void PcxReader::ReadLine()
{
    uint8_t* out = Line.data();
    const size_t length = Line.size();
    if (!Picture.Encoded) {
        for (size_t i = 0; i < length; ++i) out[i] = NextByte();
        return;
    }
    for (size_t i = 0; i < length;) {
        while (RunLeft == 0) {
            const uint8_t c = NextByte();
            if (c < 0xC0) {
                RunLeft = 1;
                RunValue = c;
            } else {
                RunLeft = c & 0x3F;
                RunValue = NextByte();
            }
        }
        const size_t n = std::min<size_t>(RunLeft, length - i);
        std::memset(out + i, RunValue, n);
        i += n;
        RunLeft -= static_cast<uint32_t>(n);
    }
}

void PcxReader::NextRow(uint8_t* rgb)
{
    ReadLine();
    const PcxInfo& p = Picture;
    const uint8_t* line = Line.data();
    const uint8_t* pal = p.Palette.data();
    const uint32_t w = p.Width, bpl = p.BytesPerLine;
    if (p.Rgb) {
        for (uint32_t x = 0; x < w; ++x) {
            rgb[3 * x] = line[x];
            rgb[3 * x + 1] = line[bpl + x];
            rgb[3 * x + 2] = line[2 * bpl + x];
        }
        return;
    }
    if (p.BitsPerPixel == 8) {
        for (uint32_t x = 0; x < w; ++x) std::memcpy(rgb + 3 * x, pal + 3 * line[x], 3);
        return;
    }
    // Packed pixels, the leftmost in the high bits; plane n gives the index's bits from n
    // times the depth up.
    const unsigned bits = p.BitsPerPixel, mask = (1u << bits) - 1;
    for (uint32_t x = 0; x < w; ++x) {
        const uint32_t bit = x * bits;
        const unsigned shift = 8 - bits - bit % 8;
        unsigned index = 0;
        for (unsigned plane = 0; plane < p.Planes; ++plane)
            index |= (line[plane * bpl + bit / 8] >> shift & mask) << (plane * bits);
        std::memcpy(rgb + 3 * x, pal + 3 * index, 3);
    }
}
