// Text drawn into the draw target with the 8x8 character set, broken into lines and centred.
#include "display/Font8x8.h"
#include "display/Mode13.h"

namespace {

constexpr int CellSize = 8;
constexpr int CentredLine = 40;  // characters of a centred line: the whole picture width

// One line of N characters from Chars, left edge X, top row Y. Clear bits are painted only
// when the text is opaque.
void DrawLine(int x, int y, const uint8_t* chars, int n, bool opaque, uint8_t foreground, uint8_t background)
{
    for (int k = 0; k < n; ++k) {
        const uint8_t* glyph = FontGlyphs + chars[k] * CellSize;
        for (int r = 0; r < CellSize; ++r) {
            uint8_t* pixel = DrawTarget + (y + r) * PictureWidth + x + k * CellSize;
            uint8_t bits = glyph[r];
            for (int j = 0; j < CellSize; ++j) {
                // Bit 7 is the leftmost pixel, as the video BIOS lays out its glyphs.
                if (bits & (0x80 >> j))
                    pixel[j] = foreground;
                else if (opaque)
                    pixel[j] = background;
            }
        }
    }
}

void LayOutText(int16_t x, int16_t y, const ShortString& text, bool opaque, uint8_t foreground, uint8_t background)
{
    const ShortString s = text;
    int top = y;
    if (top < 0) {
        // A long centred text is raised by half a line for every 40 characters it holds.
        if (x == -1 && s.Len > CentredLine)
            top = (PictureHeight - CellSize * (s.Len / CentredLine)) / 2;
        else
            top = 96;
    }

    int first = 0;     // index in s of the first character still to draw
    int left = s.Len;  // characters still to draw
    while (left > 0) {
        int n;
        if (CellSize * left <= PictureWidth - x) {
            n = left;
        } else {
            int most = x == -1 ? CentredLine : (PictureWidth - x) / CellSize;
            // Break at the last space within the characters that fit; a space in the
            // first position, or none, cuts the line after the most that fit.
            int i = most;
            while (i > 1 && s.Ch[first + i - 1] != ' ') --i;
            n = i > 1 ? i - 1 : most;
        }
        int edge = x == -1 ? (PictureWidth - CellSize * n) / 2 : x;
        DrawLine(edge, top, s.Ch + first, n, opaque, foreground, background);
        top += CellSize;

        int taken = n;
        if (taken < left && s.Ch[first + taken] == ' ') ++taken;  // one space goes with the line
        first += taken;
        left -= taken;
    }
}

}  // namespace

void DrawText(int16_t x, int16_t y, const ShortString& text, uint8_t colour)
{
    LayOutText(x, y, text, false, colour, 0);
}

void DrawTextOpaque(int16_t x, int16_t y, const ShortString& text, uint8_t foreground, uint8_t background)
{
    LayOutText(x, y, text, true, foreground, background);
}
