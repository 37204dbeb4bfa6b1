// The page's keys as PC keystrokes, and the screens as canvas pixels.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "platform/web/WebKeys.h"
#include "platform/web/WebScreen.h"

namespace {

struct KeyCase {
    const char* Name;
    bool Shift, Control, Alt;
    bool Typed;
    int Character, Scan;
};

// The same codes the terminal and the window give for each key.
const KeyCase Keys[] = {
    {"Escape", false, false, false, true, 27, 0x01},
    {"Enter", false, false, false, true, 13, 0x1C},
    {"Backspace", false, false, false, true, 8, 0x0E},
    {"Tab", false, false, false, true, 9, 0x0F},
    {"Tab", true, false, false, true, 0, 0x0F},
    {"ArrowUp", false, false, false, true, 0, 0x48},
    {"ArrowLeft", false, false, false, true, 0, 0x4B},
    {"Home", false, false, false, true, 0, 0x47},
    {"End", false, false, false, true, 0, 0x4F},
    {"Insert", false, false, false, true, 0, 0x52},
    {"Delete", false, false, false, true, 0, 0x53},
    {"PageDown", false, false, false, true, 0, 0x51},
    {"F1", false, false, false, true, 0, 0x3B},
    {"F10", false, false, false, true, 0, 0x44},
    {"F11", false, false, false, false, 0, 0},
    {"F0", false, false, false, false, 0, 0},
    {"+", false, false, false, true, '+', 0},
    {"a", false, false, false, true, 'a', 0},
    {"A", true, false, false, true, 'A', 0},
    {"\xc3\xa9", false, false, false, true, 0x82, 0},    // é
    {"@", false, true, true, true, '@', 0},              // AltGr as Ctrl+Alt
    {"c", false, true, false, false, 0, 0},              // the browser's Ctrl+C
    {"\xe2\x82\xac", false, false, false, false, 0, 0},  // € has no code
    {"\xc0\xaf", false, false, false, false, 0, 0},      // malformed
    {"Dead", false, false, false, false, 0, 0},
    {"Shift", true, false, false, false, 0, 0},
    {"ab", false, false, false, false, 0, 0},
};

TEST(WebKeys, PageKeysGiveTheHostsKeystrokes)
{
    for (const KeyCase& c : Keys) {
        PcKey key{};
        const bool typed = PcKeyOfPageKey(PageKey{c.Name, c.Shift, c.Control, c.Alt, false}, key);
        EXPECT_EQ(typed, c.Typed) << c.Name;
        if (!typed || !c.Typed) continue;
        EXPECT_EQ(key.Character, c.Character) << c.Name;
        EXPECT_EQ(key.Scan, c.Scan) << c.Name;
    }
}

uint32_t Pixel(const std::vector<uint8_t>& rgba, int x, int y)
{
    uint32_t p;
    std::memcpy(&p, &rgba[static_cast<std::size_t>((y * TextPixelsW + x) * 4)], 4);
    return p;
}

TEST(WebScreen, CellsInTheirColoursAndTheCursorOnItsLines)
{
    std::vector<uint8_t> font(4096, 0);
    font['A' * 16 + 3] = 0x80;  // one pixel: line 3, leftmost column
    std::vector<uint8_t> cells(4000);
    for (int i = 0; i < 2000; ++i) {
        cells[i * 2] = ' ';
        cells[i * 2 + 1] = 0x07;
    }
    cells[(1 * 80 + 2) * 2] = 'A';
    cells[(1 * 80 + 2) * 2 + 1] = 0x9E;  // blinking, yellow on blue
    std::vector<uint8_t> rgba(TextPixelsW * TextPixelsH * 4);
    DrawTextScreen(cells.data(), TextCursor{5, 0x0D, 0x0E}, font.data(), rgba.data());
    auto rgb = [](uint32_t p) { return p & 0xFFFFFF; };
    EXPECT_EQ(rgb(Pixel(rgba, 16, 16 + 3)), 0x55FFFFu);  // FF FF 55 in memory order
    EXPECT_EQ(rgb(Pixel(rgba, 17, 16 + 3)), 0xAA0000u);  // blue background, blink left out
    EXPECT_EQ(Pixel(rgba, 0, 0) >> 24, 255u);
    // The cursor of cell 5 on lines 13 and 14 in the cell's grey.
    EXPECT_EQ(rgb(Pixel(rgba, 40, 12)), 0u);
    EXPECT_EQ(rgb(Pixel(rgba, 40, 13)), 0xAAAAAAu);
    EXPECT_EQ(rgb(Pixel(rgba, 47, 14)), 0xAAAAAAu);
    EXPECT_EQ(rgb(Pixel(rgba, 40, 15)), 0u);
    // Bit 5 of the start register hides it.
    DrawTextScreen(cells.data(), TextCursor{5, 0x2D, 0x0E}, font.data(), rgba.data());
    EXPECT_EQ(rgb(Pixel(rgba, 40, 13)), 0u);
}

TEST(WebScreen, GraphicsGoThroughThePixelMaskAndTheWidenedDac)
{
    uint8_t palette[256][3] = {};
    palette[0x05][0] = 63;
    palette[0x05][1] = 32;
    palette[0x05][2] = 1;
    uint32_t colours[256];
    DacColours(palette, 0x0F, colours);
    std::vector<uint8_t> frame(64000, 0xF5), rgba(64000 * 4, 0);
    DrawGraphicsLines(frame.data(), colours, 10, 2, rgba.data());
    const std::size_t at = static_cast<std::size_t>(10 * 320) * 4;
    EXPECT_EQ(rgba[at], 255);
    EXPECT_EQ(rgba[at + 1], 130);  // 32 widened: 128 + 2
    EXPECT_EQ(rgba[at + 2], 4);
    EXPECT_EQ(rgba[at + 3], 255);
    EXPECT_EQ(rgba[at - 1], 0);                                  // line 9 untouched
    EXPECT_EQ(rgba[static_cast<std::size_t>(12 * 320) * 4], 0);  // line 12 too
}

TEST(WebScreen, ChangedLinesSpanTheFirstToTheLastDifferingLine)
{
    // Each case changes these pixels (line, column) of an equal frame.
    struct Case {
        std::vector<std::pair<int, int>> changed;
        int first, end;
    };
    const Case cases[] = {
        {{{0, 0}}, 0, 1},                 // the first pixel
        {{{199, 319}}, 199, 200},         // the last pixel
        {{{57, 7}}, 57, 58},              // the last byte of a word
        {{{57, 8}}, 57, 58},              // the first byte of the next
        {{{20, 100}, {99, 3}}, 20, 100},  // a band, the lines between it unchanged
        {{{0, 319}, {199, 0}}, 0, 200},   // the whole height
    };
    std::vector<uint8_t> same(64000, 7);
    const LineRange none = ChangedLines(same.data(), same.data());
    EXPECT_EQ(none.First, none.End) << "nothing changed";
    for (const Case& c : cases) {
        std::vector<uint8_t> shown(64000, 7), now(64000, 7);
        for (const auto& [line, column] : c.changed) now[static_cast<std::size_t>(line * 320 + column)] = 8;
        const LineRange r = ChangedLines(shown.data(), now.data());
        EXPECT_EQ(r.First, c.first) << c.changed.size() << " changes";
        EXPECT_EQ(r.End, c.end) << c.changed.size() << " changes";
    }
}

}  // namespace
