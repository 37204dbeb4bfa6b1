#pragma once
// A PCX reader for the thumbnailer: every layout that PCX files in the wild use, not only
// the one the viewer shows. It reads through a ByteSource a piece at a time and gives the
// picture a row at a time, so its memory is a few rows whatever the file says.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Where the reader's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Up to n bytes from offset into to; fewer at the end or on a read error.
    virtual size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) = 0;
};

// Bytes in memory, handed out at most Piece bytes a read (0: as many as asked for).
class MemorySource : public ByteSource {
public:
    MemorySource(const uint8_t* data, size_t size, size_t piece = 0) : Data(data), Length(size), Piece(piece) {}
    uint64_t Size() const override { return Length; }
    size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) override;

private:
    const uint8_t* Data;
    size_t Length, Piece;
};

struct PcxLimits {
    // 8192x8192: a row-by-row decode of the largest picture takes well under a second.
    uint64_t MaxPixels = uint64_t{1} << 26;
};

struct PcxInfo {
    uint32_t Width = 0, Height = 0;
    uint8_t Version = 0, BitsPerPixel = 0, Planes = 0;
    uint32_t BytesPerLine = 0;           // of each plane
    bool Encoded = true;                 // run-length coded; else the rows as they are
    bool Rgb = false;                    // 8 bits in 3 planes (a fourth, alpha, is left out)
    bool EndPalette = false;             // the 256 colours after the rows
    bool ShownAt43 = false;              // 320x200: made for a 4:3 screen, as the viewer shows it
    std::array<uint8_t, 768> Palette{};  // of an indexed picture, 8 bits a component
};

class PcxReader {
public:
    // Reads the header and the palette; empty if the rows can be read, else why not.
    std::string Open(ByteSource& source, const PcxLimits& limits = {});
    const PcxInfo& Info() const { return Picture; }
    // The next row, Width RGB triples. A file that runs dry gives zeros from there on.
    void NextRow(uint8_t* rgb);

private:
    uint8_t NextByte();
    void Refill();
    void ReadLine();

    ByteSource* Source = nullptr;
    PcxInfo Picture;
    uint64_t Next = 0, End = 0;  // the next piece's offset, and where the rows end
    std::vector<uint8_t> Buffer;
    size_t At = 0, Held = 0;
    uint8_t RunValue = 0;
    uint32_t RunLeft = 0;       // runs that cross a row's end go on in the next, as old writers made them
    std::vector<uint8_t> Line;  // one row of every plane
};
