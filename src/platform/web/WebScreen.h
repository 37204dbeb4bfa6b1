#pragma once
// The two screens as RGBA pixels for the page's canvases: the 80x25 text screen through the
// VGA's 8x16 font and its 16 colours, and the 320x200 graphics screen through the DAC.
#include <cstdint>

constexpr int TextCellW = 8;
constexpr int TextCellH = 16;
constexpr int TextPixelsW = 80 * TextCellW;  // 640
constexpr int TextPixelsH = 25 * TextCellH;  // 400

// The 8x16 character set, made at build time from a console font.
const uint8_t* TextFont8x16();

// The cursor as the CRT controller holds it: cell index and the cell's first and last scan
// line (bit 5 of the start turns it off).
struct TextCursor {
    uint16_t Location;
    uint8_t Start, End;
};

// Draws the 4000 bytes of text memory (character, attribute) with the cursor into 640x400
// RGBA pixels. Bit 7 of an attribute makes the PC blink; it is shown steady, background in
// the eight low colours.
void DrawTextScreen(const uint8_t* cells, const TextCursor& cursor, const uint8_t* font, uint8_t* rgba);

// The 256 colours of the DAC as RGBA words in memory order, through the pixel mask, widened
// to 8 bits as the window widens them.
void DacColours(const uint8_t palette[256][3], uint8_t pixelMask, uint32_t* rgba);

// Lines first to first+count-1 of the 320x200 frame through the colours into RGBA pixels of
// the same lines.
void DrawGraphicsLines(const uint8_t* frame, const uint32_t* colours, int first, int count, uint8_t* rgba);

// The lines of the 320x200 frame that differ from those shown: the first and one past the
// last, equal when none does. A lens move changes a band of lines, whose pixels the page
// puts on the canvas whole; the frame is compared 8 bytes at a time.
struct LineRange {
    int First, End;
};
LineRange ChangedLines(const uint8_t* shown, const uint8_t* now);
