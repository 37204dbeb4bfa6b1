// Bitmap text: line breaking, centring, vertical placement and pixel painting.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display/Font8x8.h"
#include "display/Mode13.h"
#include "platform/ShortString.h"
#include "platform/testing/TestPlatform.h"

namespace {

// A font whose glyphs tell where each character went: the top row holds the code's own
// bits, the bottom row is full, the rows between are clear.
struct TestFontTable {
    // 256 glyphs of 8 bytes, one byte to a pixel row, with the glyph of code c starting at c * 8.
    uint8_t Bytes[2048];
    TestFontTable()
    {
        for (int c = 0; c < 256; ++c) {
            for (int r = 0; r < 8; ++r) Bytes[c * 8 + r] = 0;
            Bytes[c * 8] = static_cast<uint8_t>(c);
            Bytes[c * 8 + 7] = 0xFF;
        }
    }
};
// The fixture points FontGlyphs into this table, so it has to live as long as the tests run.
const TestFontTable TestFont;

// Paper, Ink and Back are three different values, so a pixel shows whether it was left alone,
// drawn as a stroke or filled as background.
constexpr uint8_t Paper = 0x55;  // what the picture holds before the text
constexpr uint8_t Ink = 15;
constexpr uint8_t Back = 3;

// One line as it should appear, with Left and Top in pixels and the characters 8 pixels apart.
struct Line {
    int Left, Top;
    std::string Text;
};

// Len gets the size cut to a byte, so s may hold at most 255 characters, the longest text used
// here.
ShortString Str(const std::string& s)
{
    ShortString r{};
    r.Len = static_cast<uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) r.Ch[i] = static_cast<uint8_t>(s[i]);
    return r;
}

// The result has no spaces, so a line can break inside it only for lack of room. Another starting
// letter tells a second word from the first.
std::string Letters(int n, char from = 'a')
{
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(from + i % 26);
    return s;
}

class BitmapText : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestReset();
        Font8x8Init();
        // Set after Font8x8Init, so that the test font is the one in use whatever the
        // initialisation chose.
        FontGlyphs = TestFont.Bytes;
        Picture.assign(PictureBytes, Paper);
        // The draw target is a plain pointer into the vector, so Picture needs its full size
        // first; the tests refill it with the same size.
        SetDrawTarget(Picture.data());
    }

    // The picture the given lines make, painted from the test font cell by cell.
    static std::vector<uint8_t> Expected(const std::vector<Line>& lines, bool opaque)
    {
        std::vector<uint8_t> p(PictureBytes, Paper);
        for (const Line& l : lines)
            for (std::size_t k = 0; k < l.Text.size(); ++k)
                for (int r = 0; r < 8; ++r)
                    for (int j = 0; j < 8; ++j) {
                        // Bit 7 is the leftmost pixel, so column j reads bit 7 - j.
                        bool set = TestFont.Bytes[static_cast<uint8_t>(l.Text[k]) * 8 + r] >> (7 - j) & 1;
                        uint8_t& px = p[(l.Top + r) * PictureWidth + l.Left + static_cast<int>(k) * 8 + j];
                        // A clear bit changes the pixel in opaque mode alone; otherwise the paper
                        // shows through.
                        if (set)
                            px = Ink;
                        else if (opaque)
                            px = Back;
                    }
        return p;
    }

    ::testing::AssertionResult Shows(const std::vector<uint8_t>& expected) const
    {
        // The whole picture is compared, so a stray pixel far from the text fails as well, and the
        // message names the first one that differs.
        for (int i = 0; i < PictureBytes; ++i)
            if (Picture[i] != expected[i])
                return ::testing::AssertionFailure() << "pixel (" << i % PictureWidth << ", " << i / PictureWidth
                                                     << ") is " << int{Picture[i]} << ", expected " << int{expected[i]};
        return ::testing::AssertionSuccess();
    }

    // Finds the first row with a changed pixel, or -1 for an untouched picture. That row is the
    // text's top only because the test font's top row holds the code's bits, which are not all
    // clear for a letter.
    int TopRowDrawn() const
    {
        for (int i = 0; i < PictureBytes; ++i)
            if (Picture[i] != Paper) return i / PictureWidth;
        return -1;
    }

    std::vector<uint8_t> Picture;
};

struct LayoutCase {
    const char* Name;
    int X, Y;
    std::string Text;
    std::vector<Line> Lines;
};

TEST_F(BitmapText, LaysOutLinesAsTheBreakingRulesSay)
{
    const std::string a29 = Letters(29), b15 = Letters(15, 'A');
    const std::string fifty = Letters(50);
    const std::string l35 = Letters(35);
    const std::string words = "word ab";
    const std::string first39 = Letters(38) + " ";  // a line that ends in the first of two spaces
    // A centred line starts at (320 - 8 * length) / 2: 29 characters give 44, 15 give 100. The
    // space at the break is dropped. At X 24 just (320 - 24) / 8 = 37 characters fit, so the line
    // breaks at the space in position 35, before "huit". In the third case "word" would fill the
    // line exactly, but its following space is position 41, past the search, so the break falls at
    // position 36.
    const LayoutCase cases[] = {
        {"centred, one space at position 30", -1, -1, a29 + " " + b15, {{44, 96, a29}, {100, 104, b15}}},
        {"centred, no space", -1, -1, fifty, {{0, 96, fifty.substr(0, 40)}, {120, 104, fifty.substr(40)}}},
        {"search starts at the last position that fits", 0, -1, l35 + " " + words, {{0, 96, l35}, {0, 104, words}}},
        {"exactly the right half", 160, 192, "Cliquez pour quitter", {{160, 192, "Cliquez pour quitter"}}},
        {"help line at a given row",
         0,
         8,
         "Tapez +/- pour changer de zoom",
         {{0, 8, "Tapez +/- pour changer de zoom"}}},
        {"forty centred characters on one line", -1, -1, Letters(40), {{0, 96, Letters(40)}}},
        {"first of two spaces stays at the line's end",
         -1,
         -1,
         first39 + " " + b15,
         {{4, 96, first39}, {100, 104, b15}}},
        {"second of two spaces starts the next line",
         0,
         0,
         Letters(39) + "  " + Letters(5),
         {{0, 0, Letters(39)}, {0, 8, " " + Letters(5)}}},
        {"a space at position 1 only cuts after the most that fit",
         0,
         0,
         " " + Letters(45),
         {{0, 0, " " + Letters(39)}, {0, 8, Letters(45).substr(39)}}},
        {"non-centred lines keep their left edge",
         24,
         40,
         "un deux trois quatre cinq six sept huit neuf dix onze douze",
         {{24, 40, "un deux trois quatre cinq six sept"}, {24, 48, "huit neuf dix onze douze"}}},
        {"any negative Y is the default placement", 8, -7, "abc", {{8, 96, "abc"}}},
    };
    for (const LayoutCase& c : cases) {
        for (bool opaque : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (opaque ? ", opaque" : ", transparent"));
            // Each case is drawn twice, and pixels left from the transparent round would spoil the
            // opaque one.
            Picture.assign(PictureBytes, Paper);
            if (opaque)
                DrawTextOpaque(static_cast<int16_t>(c.X), static_cast<int16_t>(c.Y), Str(c.Text), Ink, Back);
            else
                DrawText(static_cast<int16_t>(c.X), static_cast<int16_t>(c.Y), Str(c.Text), Ink);
            EXPECT_TRUE(Shows(Expected(c.Lines, opaque)));
        }
    }
}

TEST_F(BitmapText, RightHalfTextEndsInTheLastColumn)
{
    DrawText(160, 192, Cp850("Cliquez pour quitter"), Ink);
    EXPECT_EQ(Picture[199 * PictureWidth + 319], Ink);  // the full bottom row of the last cell
    // Column 159 is just left of the first cell, so the text neither starts early nor wraps round
    // to the left.
    EXPECT_EQ(Picture[199 * PictureWidth + 159], Paper);
}

TEST_F(BitmapText, EmptyTextDrawsNothing)
{
    DrawText(-1, -1, ShortString{}, Ink);
    DrawTextOpaque(0, 0, ShortString{}, Ink, Back);
    EXPECT_TRUE(Shows(std::vector<uint8_t>(PictureBytes, Paper)));
}

TEST_F(BitmapText, CellPixelsFollowTheGlyphBits)
{
    // 'A' is 01000001 in the test font's top row: columns 1 and 7 of the cell.
    DrawText(8, 16, Cp850("A"), Ink);
    // Rows 16, 17 and 23 are the cell's top row with the code's bits, a clear row and the full
    // bottom row.
    for (int j = 0; j < 8; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(Picture[16 * PictureWidth + 8 + j], (j == 1 || j == 7) ? Ink : Paper);
        EXPECT_EQ(Picture[17 * PictureWidth + 8 + j], Paper);
        EXPECT_EQ(Picture[23 * PictureWidth + 8 + j], Ink);
    }
}

TEST_F(BitmapText, OpaqueWritesTheWholeBlockTransparentOnlyStrokes)
{
    // The same text is drawn at row 192 in opaque mode and at row 0 in transparent mode, so the
    // loop can compare the two pixel by pixel. Its 11 characters make a block 88 pixels wide.
    DrawTextOpaque(0, 192, Cp850("Zoom: 1.00x"), Ink, Back);
    DrawText(0, 0, Cp850("Zoom: 1.00x"), Ink);
    int opaquePainted = 0, transparentPainted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 88; ++x) {
            uint8_t o = Picture[(192 + y) * PictureWidth + x], t = Picture[y * PictureWidth + x];
            EXPECT_TRUE(o == Ink || o == Back) << x << "," << y;
            EXPECT_TRUE(t == Ink || t == Paper) << x << "," << y;
            // Both modes must put the strokes in the same places; they may differ just in the
            // pixels between.
            EXPECT_EQ(o == Ink, t == Ink) << x << "," << y;
            opaquePainted += o != Paper;
            transparentPainted += t != Paper;
        }
    EXPECT_EQ(opaquePainted, 88 * 8);
    EXPECT_LT(transparentPainted, 88 * 8);
    EXPECT_EQ(Picture[192 * PictureWidth + 88], Paper);  // nothing beyond the 11 cells
}

TEST_F(BitmapText, DefaultRowDependsOnLengthOnlyWhenCentred)
{
    // When centred, the top row is 96 up to 79 characters and then rises by 4 for each further
    // full 40: 80 gives 92, 240 gives 76. It goes by the length, not by the lines really made.
    // With a given X it stays at 96, even for 255 characters.
    const struct {
        int X, Length, Top;
    } cases[] = {
        {-1, 1, 96},   {-1, 40, 96},  {-1, 41, 96},  {-1, 79, 96},  {-1, 80, 92},   {-1, 119, 92},
        {-1, 120, 88}, {-1, 159, 88}, {-1, 160, 84}, {-1, 199, 84}, {-1, 200, 80},  {-1, 239, 80},
        {-1, 240, 76}, {-1, 255, 76}, {0, 80, 96},   {0, 255, 96},  {100, 160, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "X " << c.X << ", length " << c.Length);
        Picture.assign(PictureBytes, Paper);
        DrawText(static_cast<int16_t>(c.X), -1, Str(Letters(c.Length)), Ink);
        EXPECT_EQ(TopRowDrawn(), c.Top);
    }
}

}  // namespace
