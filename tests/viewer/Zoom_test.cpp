// The zoom: clamped steps, its text in the picture, the lens rebuilt and redrawn.
#include <gtest/gtest.h>
#include <vector>

#include "console/Keyboard.h"
#include "display/Font8x8.h"
#include "display/Mode13.h"
#include "platform/Bios.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

// Checks that a zoom step is clamped, written into the picture as text and shown at once in a
// redrawn lens. The fixture sets up the font, buffers, lens place and text colours that ChangeZoom
// works with. ExpectZoomText then compares the whole picture with glyphs read straight from the
// font and with the copy in Before.
class ZoomControl : public ::testing::Test {
protected:
    std::vector<uint8_t> Source = std::vector<uint8_t>(PictureBytes);
    std::vector<uint8_t> Screen = std::vector<uint8_t>(PictureBytes);
    std::vector<uint8_t> Before;

    void SetUp() override
    {
        TestReset();
        Font8x8Init();
        for (int i = 0; i < PictureBytes; ++i) Source[i] = static_cast<uint8_t>(i % 251);
        // The copy must be taken before ChangeZoom runs, since that writes its text into Source
        // itself.
        Before = Source;
        SourceImage = Source.data();
        ScreenBuffer = Screen.data();
        SetDrawTarget(ScreenBuffer);
        MouseX = 120;
        MouseY = 60;
        TextColour = 200;
        TextBackColour = 7;
        Zoom = 1.0;
    }

    // The text's cells drawn from the font, independently of the text operations.
    void ExpectZoomText(const char* digits)
    {
        std::string text = std::string("Zoom: ") + digits + "x";
        ASSERT_EQ(text.size(), 11u);
        for (int y = 0; y < PictureHeight; ++y)
            for (int x = 0; x < PictureWidth; ++x) {
                uint8_t got = Source[y * 320 + x];
                if (y >= 192 && x < 88) {
                    // A glyph is 8 bytes, one per row, with the leftmost pixel in the top bit. The
                    // 11 characters cover columns 0 to 87 of rows 192 to 199.
                    uint8_t row = FontGlyphs[static_cast<uint8_t>(text[x / 8]) * 8 + (y - 192)];
                    uint8_t want = (row >> (7 - x % 8)) & 1 ? TextColour : TextBackColour;
                    ASSERT_EQ(got, want) << text << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(got, Before[y * 320 + x]) << "changed at " << x << "," << y;
                }
            }
    }
};

TEST_F(ZoomControl, StepsAreClampedAndTheTextFollows)
{
    struct Step {
        Real Step, Zoom, Factor;
        const char* Digits;
    };
    // The steps add up from zoom 1: -1 stays at 1, and the last +1 stays at 9. The factor is 40 /
    // zoom.
    const Step steps[] = {
        {0.0, 1.0, 40.0, "1.00"},       {-1.0, 1.0, 40.0, "1.00"},      {1.0, 2.0, 20.0, "2.00"},
        {1.0, 3.0, 40.0 / 3.0, "3.00"}, {1.0, 4.0, 10.0, "4.00"},       {1.0, 5.0, 8.0, "5.00"},
        {1.0, 6.0, 40.0 / 6.0, "6.00"}, {1.0, 7.0, 40.0 / 7.0, "7.00"}, {1.0, 8.0, 5.0, "8.00"},
        {1.0, 9.0, 40.0 / 9.0, "9.00"}, {1.0, 9.0, 40.0 / 9.0, "9.00"},
    };
    for (const Step& s : steps) {
        ChangeZoom(s.Step);
        EXPECT_EQ(Zoom, s.Zoom);
        EXPECT_DOUBLE_EQ(LensFactor, s.Factor);
        // The text goes into the source picture, so this checks that later drawing still goes to
        // the screen buffer.
        EXPECT_EQ(DrawTarget, ScreenBuffer);
        ExpectZoomText(s.Digits);
        // The new frame is on screen: the lens centre shows its own pixel.
        EXPECT_EQ(GraphicsMemory()[100 * 320 + 160], Source[100 * 320 + 160]);
    }
}

TEST_F(ZoomControl, WaitingKeysAreDiscarded)
{
    TestTypeText(Cp850("++-"));
    // Shows that keys really are waiting, or the check after ChangeZoom would prove nothing.
    ASSERT_TRUE(KeyPressed());
    ChangeZoom(1.0);
    EXPECT_FALSE(KeyPressed());
}

}  // namespace
