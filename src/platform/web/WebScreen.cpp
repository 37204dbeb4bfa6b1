// Text and graphics screens as canvas pixels.
#include "platform/web/WebScreen.h"

#include <cstring>

#include "platform/shared/TextColours.h"
#include "platform/shared/WindowScale.h"

namespace {

// Turns the text screen's cells and the graphics frame into RGBA bytes in buffers the caller owns,
// keeping nothing between calls. Text is painted cell by cell from the font, with the cursor drawn
// last over the finished cells. Graphics goes through a table of 256 ready-made words: DacColours
// must fill it before DrawGraphicsLines looks pixels up in it, and ChangedLines tells which lines
// need redrawing.
void PutPixel(uint8_t* p, const uint8_t* rgb)
{
    p[0] = rgb[0];
    p[1] = rgb[1];
    p[2] = rgb[2];
    p[3] = 255;
}

bool SameLine(const uint8_t* a, const uint8_t* b)
{
    // The loop steps 8 bytes at a time, so any other width would make its last read run past the
    // line.
    static_assert(PictureColumns % 8 == 0);
    for (int x = 0; x < PictureColumns; x += 8) {
        uint64_t u, v;
        std::memcpy(&u, a + x, 8);
        std::memcpy(&v, b + x, 8);
        if (u != v) return false;
    }
    return true;
}

}  // namespace

void DrawTextScreen(const uint8_t* cells, const TextCursor& cursor, const uint8_t* font, uint8_t* rgba)
{
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const int cell = row * 80 + column;
            const uint8_t code = cells[cell * 2], attr = cells[cell * 2 + 1];
            const uint8_t* fg = TextRgb[attr & 0x0F];
            const uint8_t* bg = TextRgb[(attr >> 4) & 0x07];
            const uint8_t* glyph = font + code * TextCellH;
            for (int line = 0; line < TextCellH; ++line) {
                uint8_t* p = rgba + ((row * TextCellH + line) * TextPixelsW + column * TextCellW) * 4;
                // Bit 7 of a glyph byte is the leftmost pixel.
                for (int x = 0; x < TextCellW; ++x) PutPixel(p + x * 4, (glyph[line] & (0x80 >> x)) ? fg : bg);
            }
        }
    }
    // The cursor covers its scan lines in the cell's foreground colour; the start register's
    // bit 5, or a start below the end, shows none.
    const int start = cursor.Start & 0x1F, end = cursor.End & 0x1F;
    if (cursor.Location >= 80 * 25 || (cursor.Start & 0x20) || start > end) return;
    const int row = cursor.Location / 80, column = cursor.Location % 80;
    const uint8_t* fg = TextRgb[cells[cursor.Location * 2 + 1] & 0x0F];
    // The end register can say up to 31; without the second test a cursor on the bottom row would
    // be drawn past the buffer.
    for (int line = start; line <= end && line < TextCellH; ++line) {
        uint8_t* p = rgba + ((row * TextCellH + line) * TextPixelsW + column * TextCellW) * 4;
        for (int x = 0; x < TextCellW; ++x) PutPixel(p + x * 4, fg);
    }
}

void DacColours(const uint8_t palette[256][3], uint8_t pixelMask, uint32_t* rgba)
{
    for (int i = 0; i < 256; ++i) {
        // The mask acts on the index, not the colour: with mask 0x0F, pixel 0x12 shows entry 2.
        const uint8_t* c = palette[i & pixelMask];
        const uint8_t bytes[4] = {WidenDac(c[0]), WidenDac(c[1]), WidenDac(c[2]), 255};
        // Copying bytes keeps red first in memory whatever the host's byte order.
        std::memcpy(&rgba[i], bytes, 4);
    }
}

void DrawGraphicsLines(const uint8_t* frame, const uint32_t* colours, int first, int count, uint8_t* rgba)
{
    const int from = first * PictureColumns, to = (first + count) * PictureColumns;
    auto* out = reinterpret_cast<uint32_t*>(rgba);
    // One index serves both sides, so rgba is the whole picture's buffer and lines outside the
    // range keep their pixels.
    for (int i = from; i < to; ++i) out[i] = colours[frame[i]];
}

LineRange ChangedLines(const uint8_t* shown, const uint8_t* now)
{
    const auto same = [&](int y) { return SameLine(shown + y * PictureColumns, now + y * PictureColumns); };
    int first = 0, end = PictureLines;
    while (first < end && same(first)) ++first;
    while (end > first && same(end - 1)) --end;
    return {first, end};
}
