// The palette loaded into the DAC, and its brightest and darkest entries as read back.
#include "display/VgaPalette.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "platform/PcModel.h"
#include "platform/Ports.h"
#include "platform/testing/TestPlatform.h"

namespace {

using Entries = std::vector<std::pair<int, std::vector<uint8_t>>>;

// A fixture that starts each test from a reset machine. The tests write palettes through
// SetPalette and check the result in the DAC model behind Dac(), so they see what reached the
// hardware side, not the source array.
class VgaPaletteTest : public ::testing::Test {
protected:
    void SetUp() override { TestReset(); }

    // Every entry of one grey, then the given ones.
    static void Load(uint8_t fill, const Entries& entries)
    {
        // 256 entries of three bytes. Given entries overwrite the fill, so colours that no case
        // names are equal and the search order decides between them.
        std::vector<uint8_t> p(768, fill);
        for (const auto& [index, rgb] : entries)
            for (int k = 0; k < 3; ++k) p[index * 3 + k] = rgb[k];
        SetPalette(p.data(), 0, 256);
    }
};

TEST_F(VgaPaletteTest, SetPaletteLoadsARunOfEntriesAndOpensThePixelMask)
{
    std::vector<uint8_t> p(768);
    // DAC components have six bits, so values run 0 to 63 and wrap: entry 21 holds 63, 0, 1.
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i % 64);
    PortWrite8(PortDacPixelMask, 0x0F);
    SetPalette(p.data(), 0, 256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(Dac().Palette[e][k], (e * 3 + k) % 64) << "entry " << e;
    EXPECT_EQ(Dac().PixelMask, 0xFF);

    const uint8_t two[6] = {1, 2, 3, 4, 5, 6};
    SetPalette(two, 254, 2);
    EXPECT_EQ(Dac().Palette[254][0], 1);
    EXPECT_EQ(Dac().Palette[255][2], 6);
    // The neighbour just below the run keeps its old 57 (761 % 64).
    EXPECT_EQ(Dac().Palette[253][2], (253 * 3 + 2) % 64);

    PortWrite8(PortDacPixelMask, 0x0F);
    SetPalette(two, 10, 0);
    EXPECT_EQ(Dac().Palette[10][0], (10 * 3) % 64) << "count 0 loads nothing";
    EXPECT_EQ(Dac().PixelMask, 0xFF) << "but still opens the mask";
}

TEST_F(VgaPaletteTest, ExtremesAndTheirTieBreak)
{
    const std::vector<uint8_t> white = {63, 63, 63}, black = {0, 0, 0};
    struct Case {
        const char* What;
        uint8_t Fill;
        Entries Set;
        int Brightest, Darkest;
    };
    // The expected ties show a visit order of 1 to 255 and then 0, where the first entry found
    // wins. With 0 and 9 both black, 9 is the darkest; 0 wins only when it alone is extreme.
    const Case cases[] = {
        {"all black", 0, {}, 1, 1},
        {"all white", 63, {}, 1, 1},
        {"7 and 200 white", 20, {{7, white}, {200, white}}, 7, 1},
        {"0 alone white", 20, {{0, white}}, 0, 1},
        {"0 and 9 black", 20, {{0, black}, {9, black}}, 1, 9},
        {"0 alone black", 20, {{0, black}}, 1, 0},
        {"green and blue weigh alike", 0, {{30, {0, 63, 0}}, {12, {0, 0, 63}}}, 12, 1},
        {"the largest sum, not the first visited", 0, {{255, {63, 63, 62}}, {1, {63, 62, 63}}, {128, white}}, 128, 2},
    };
    for (const Case& c : cases) {
        Load(c.Fill, c.Set);
        // Narrowed again after Load opened it, so the 0xFF below can only come from
        // BrightestColour.
        PortWrite8(PortDacPixelMask, 0x01);
        EXPECT_EQ(BrightestColour(), c.Brightest) << c.What;
        EXPECT_EQ(Dac().PixelMask, 0xFF) << c.What;
        EXPECT_EQ(DarkestColour(), c.Darkest) << c.What;
    }
}

}  // namespace
