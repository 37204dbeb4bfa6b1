// The 8x8 character set the video BIOS hands out, as the text operations read it.
#include "display/Font8x8.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "platform/Bios.h"
#include "platform/CodePage850.h"
#include "platform/testing/TestPlatform.h"

namespace {

class Font : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestReset();
        Font8x8Init();
    }

    static const uint8_t* Glyph(int code) { return FontGlyphs + code * 8; }
    static bool Blank(int code)
    {
        for (int r = 0; r < 8; ++r)
            if (Glyph(code)[r]) return false;
        return true;
    }
    static bool Same(int a, int b)
    {
        for (int r = 0; r < 8; ++r)
            if (Glyph(a)[r] != Glyph(b)[r]) return false;
        return true;
    }
    static int Code(char32_t c) { return Cp850FromUnicode(c); }
};

TEST_F(Font, IsTheBiosTableOfAllCodes)
{
    ASSERT_EQ(FontGlyphs, VideoFont8x8());
    // Every byte of the 2048 is read, so a shorter table shows under the address sanitizer.
    unsigned sum = 0;
    for (int i = 0; i < 2048; ++i) sum += FontGlyphs[i];
    EXPECT_NE(sum, 0u);
}

TEST_F(Font, OnlyTheBlankCodesAreBlank)
{
    for (int code = 0; code < 256; ++code) {
        bool blank = code == 0 || code == ' ' || code == Code(U'\u00A0');
        EXPECT_EQ(Blank(code), blank) << "code " << code;
    }
}

TEST_F(Font, AccentedLettersHaveTheirOwnGlyphs)
{
    // The letters of the system's French texts first, then the rest of code page 850's.
    const std::u32string accented =
        U"éèêàçùûôîïÉÈÊÀÇ"
        U"ÁÂÃÄÅËÌÍÎÏÑÒÓÔÕÖØÙÚÛÜÝáâãäåëìíñòóõöøúüýÿı";
    const std::u32string base =
        U"eeeacuuoiiEEEAC"
        U"AAAAAEIIIINOOOOOOUUUUYaaaaaeiinooooouuyyi";
    ASSERT_EQ(accented.size(), base.size());
    for (std::size_t i = 0; i < accented.size(); ++i) {
        int code = Code(accented[i]), plain = Code(base[i]);
        SCOPED_TRACE(::testing::Message() << "code " << code);
        ASSERT_GE(code, 0x80);
        EXPECT_FALSE(Blank(code));
        EXPECT_FALSE(Same(code, plain));
    }
}

TEST_F(Font, CapitalALooksLikeAnA)
{
    const uint8_t* a = Glyph('A');
    // A narrow apex, a full crossbar below it, two separate legs under that, a clear last row.
    int bar = -1;
    for (int r = 1; r < 5 && bar < 0; ++r)
        if (std::popcount(a[r]) >= 5 && std::popcount(a[r]) > std::popcount(a[0])) bar = r;
    ASSERT_GE(bar, 1);
    EXPECT_GE(std::popcount(a[0]), 1);
    EXPECT_LE(std::popcount(a[0]), 3);
    EXPECT_EQ(a[0] & 0xC0, 0);  // the apex is not at the left edge
    for (int r = bar + 1; r < 7; ++r) {
        SCOPED_TRACE(r);
        int leftmost = std::countl_zero(a[r]), rightmost = 7 - std::countr_zero(a[r]);
        ASSERT_LT(leftmost, rightmost);
        // Clear pixels between the legs.
        EXPECT_EQ(a[r] & ((0x80 >> (leftmost + 2)) | (0x80 >> (rightmost - 2))), 0);
    }
    EXPECT_EQ(a[7], 0);
    EXPECT_FALSE(Same('A', 'a'));
    EXPECT_FALSE(Same('A', 'H'));
}

TEST_F(Font, LowerLeftCornerIsTheBoxCorner)
{
    // "└": a stroke down from the top row meets a stroke out to the right edge; nothing lies
    // left of the upright or below the bar.
    const uint8_t* corner = Glyph(0xC0);
    ASSERT_EQ(Code(U'└'), 0xC0);
    ASSERT_NE(corner[0], 0);
    uint8_t upright = corner[0];
    int bar = -1;
    for (int r = 0; r < 8; ++r) {
        if (bar < 0 && (corner[r] & 0x01)) bar = r;
        if (bar < 0) {
            EXPECT_EQ(corner[r], upright) << r;
        }
    }
    ASSERT_GT(bar, 0);
    uint8_t right = static_cast<uint8_t>(0xFF >> std::countl_zero(upright));
    EXPECT_EQ(corner[bar] & right, right);  // the bar runs from the upright to the edge
    for (int r = bar + 1; r < 8; ++r) EXPECT_EQ(corner[r], 0) << r;
}

}  // namespace
