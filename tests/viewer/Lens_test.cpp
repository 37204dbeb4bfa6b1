// The lens table per zoom and the frame drawn from it.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "display/Mode13.h"
#include "platform/Bios.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

// Checks the table of sample offsets behind the lens, then the frames drawn with it. BuildFor sets
// the zoom factor and rebuilds LensTable, and Entry reads one offset pair from it. The drawing
// tests point the viewer's globals at their own picture and screen buffers, place the lens through
// MouseX and MouseY, call DrawLens and compare graphics memory with the picture.
LensOffset Entry(int x, int y) { return LensTable[y * LensSize + x]; }

void BuildFor(int zoom)
{
    // The factor is 40 at zoom 1 and 20 at zoom 2; it must be set first because the table is built
    // from it.
    LensFactor = (1.0 / zoom) * 40.0;
    BuildLensTable();
}

class LensTableTest : public ::testing::Test {
protected:
    void SetUp() override { TestReset(); }
};

TEST_F(LensTableTest, WorkedExamples)
{
    struct Case {
        int Zoom, X, Y, Ox, Oy;
    };
    // The expected values fit d x (LensFactor / h - 1), where d is the distance from column or row
    // 40 and h the rounded root of 1600 - d2, with d2 the squared distance from the centre. For
    // (79, 40) at zoom 1, d is 39 and h is 9, which gives 134; a signed byte holds that as 134 -
    // 256 = -122.
    const Case cases[] = {
        {1, 79, 40, -122, 0},                                            // 134 wraps
        {1, 1, 40, 122, 0},   {1, 77, 55, -65, 29},                      // 703 and 285 wrap
        {1, 50, 40, 0, 0},    {2, 50, 40, -5, 0},   {2, 79, 43, 59, 5},  // 58.5 and 4.5 round away from zero
        {2, 1, 37, -59, -5},  {9, 79, 40, -20, 0},  {9, 41, 41, -1, -1},
    };
    for (const Case& c : cases) {
        BuildFor(c.Zoom);
        LensOffset e = Entry(c.X, c.Y);
        EXPECT_EQ(e.Ox, c.Ox) << "zoom " << c.Zoom << " at " << c.X << "," << c.Y;
        EXPECT_EQ(e.Oy, c.Oy) << "zoom " << c.Zoom << " at " << c.X << "," << c.Y;
    }
}

TEST_F(LensTableTest, OutsideTheDiscAndTheCentreShowThemselvesAtEveryZoom)
{
    for (int zoom = 1; zoom <= 9; ++zoom) {
        std::memset(LensTable, 0x55, sizeof LensTable);  // every entry must be written
        BuildFor(zoom);
        for (int y = 0; y < LensSize; ++y)
            for (int x = 0; x < LensSize; ++x) {
                // The disc has radius 40 around (40, 40), and 1600 is 40 squared. Column 0 and row
                // 0 are therefore wholly outside it.
                int d2 = (x - 40) * (x - 40) + (y - 40) * (y - 40);
                if (d2 >= 1600 || d2 == 0) {
                    EXPECT_EQ(Entry(x, y).Ox, 0) << zoom << ": " << x << "," << y;
                    EXPECT_EQ(Entry(x, y).Oy, 0) << zoom << ": " << x << "," << y;
                }
            }
    }
}

class DrawLensTest : public ::testing::Test {
protected:
    std::vector<uint8_t> Source = std::vector<uint8_t>(PictureBytes);
    std::vector<uint8_t> Screen = std::vector<uint8_t>(PictureBytes);

    void SetUp() override
    {
        TestReset();
        // Modulo 256, horizontal neighbours in a row differ by 7 and vertical ones by 205, so a
        // sample from a neighbouring pixel shows up.
        for (int i = 0; i < PictureBytes; ++i) Source[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
        SourceImage = Source.data();
        ScreenBuffer = Screen.data();
        SetDrawTarget(ScreenBuffer);
    }

    void Draw(int zoom, int x, int y)
    {
        BuildFor(zoom);
        // The mouse position is the lens's top left corner, so its centre is 40 pixels further
        // right and down.
        MouseX = static_cast<int16_t>(x);
        MouseY = static_cast<int16_t>(y);
        DrawLens();
    }

    uint8_t Shown(int x, int y) const { return GraphicsMemory()[y * 320 + x]; }
    uint8_t Picture(int x, int y) const { return Source[y * 320 + x]; }
};

TEST_F(DrawLensTest, WorkedExamplesAtTheStartPlace)
{
    Draw(2, 120, 60);
    // Screen pixel (170, 100) is lens pixel (50, 40), whose offset at zoom 2 is (-5, 0), so it
    // shows column 165.
    EXPECT_EQ(Shown(170, 100), Picture(165, 100));
    Draw(1, 120, 60);
    EXPECT_EQ(Shown(199, 100), Picture(77, 100));
    EXPECT_EQ(Shown(160, 100), Picture(160, 100));
}

TEST_F(DrawLensTest, NothingOutsideTheSquareOrTheDiscChangesAndNoReadLeavesThePicture)
{
    // The sanitizer build proves that no sample is read outside the picture.
    const int places[][2] = {{0, 0}, {240, 0}, {0, 120}, {240, 120}, {120, 60}};
    for (int zoom = 1; zoom <= 9; ++zoom)
        for (const auto& p : places) {
            Draw(zoom, p[0], p[1]);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 320; ++x) {
                    int lx = x - p[0], ly = y - p[1];
                    bool inSquare = lx >= 0 && lx < 80 && ly >= 0 && ly < 80;
                    bool inDisc = inSquare && (lx - 40) * (lx - 40) + (ly - 40) * (ly - 40) < 1600;
                    if (!inDisc) {
                        ASSERT_EQ(Shown(x, y), Picture(x, y)) << zoom << " lens " << p[0] << "," << p[1];
                    }
                }
            ASSERT_EQ(Shown(p[0] + 40, p[1] + 40), Picture(p[0] + 40, p[1] + 40));
            ASSERT_EQ(0, std::memcmp(Screen.data(), GraphicsMemory(), PictureBytes));
        }
}

TEST_F(DrawLensTest, SamplesBeyondThePictureLeaveThePixelUnenlarged)
{
    const int places[][3] = {{1, 120, 0}, {1, 120, 120}, {9, 0, 0}, {9, 240, 120}};
    for (const auto& p : places) {
        Draw(p[0], p[1], p[2]);
        int outside = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                LensOffset e = Entry(x, y);
                // With zoom 1 and the lens at (120, 120), entry (77, 55) is (-65, 29). That gives
                // row 204 and column 132, index 65412, which is past the last pixel at 63999, so
                // the pixel keeps its own colour.
                int linear = (p[2] + y + e.Oy) * 320 + p[1] + x + e.Ox;
                if (linear < 0 || linear >= PictureBytes) {
                    ++outside;
                    EXPECT_EQ(Shown(p[1] + x, p[2] + y), Picture(p[1] + x, p[2] + y));
                } else {
                    // Inside the picture a sample continues across row ends: one linear index.
                    EXPECT_EQ(Shown(p[1] + x, p[2] + y), Source[linear]);
                }
            }
        // Without a sample outside the picture, the case would pass without testing the fallback.
        EXPECT_GT(outside, 0) << "zoom " << p[0] << " lens " << p[1] << "," << p[2];
    }
}

TEST_F(DrawLensTest, TheLensLeavesNoTraceAndRepeatsItself)
{
    Draw(3, 0, 0);
    Draw(3, 200, 100);
    // The frame is copied because the next DrawLens overwrites graphics memory.
    std::vector<uint8_t> first(GraphicsMemory(), GraphicsMemory() + PictureBytes);
    DrawLens();
    EXPECT_EQ(0, std::memcmp(first.data(), GraphicsMemory(), PictureBytes));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) EXPECT_EQ(Shown(x, y), Picture(x, y));
}

}  // namespace
