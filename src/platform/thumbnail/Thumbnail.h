#pragma once
// The thumbnail's shape, and the scaling that makes it: each thumbnail pixel the mean of
// the picture pixels it covers.
#include <cstdint>
#include <vector>

#include "platform/thumbnail/PcxReader.h"

struct ThumbnailShape {
    uint32_t Width, Height;
};

// A 320x200 picture fills a 4:3 screen, as the viewer shows it: SIZE wide, three quarters of
// that high, larger than the picture if asked. Any other has square pixels and fits in SIZE
// by SIZE, never larger than itself.
ThumbnailShape ThumbnailShapeOf(const PcxInfo& picture, uint32_t size);

class BoxScaler {
public:
    BoxScaler(uint32_t fromWidth, uint32_t fromHeight, ThumbnailShape to);
    // The picture's rows, top to bottom, as RGB triples.
    void AddRow(const uint8_t* rgb);
    // The thumbnail's RGB triples, row after row, once every row is in.
    const std::vector<uint8_t>& Pixels() const { return Out; }

private:
    uint32_t FromHeight, ToWidth, ToHeight;
    std::vector<uint32_t> ColumnStart, ColumnEnd;
    uint32_t Row = 0, ToRow = 0;
    std::vector<uint64_t> Sums;  // of the rows since the last thumbnail row was made
    std::vector<uint8_t> Out;
};

// The whole picture through the scaler.
std::vector<uint8_t> MakeThumbnail(PcxReader& reader, ThumbnailShape shape);
