// The picture's place in the window, pointer mapping, and the scaler.
#include "platform/host/WindowScale.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks where the picture lies in windows of several sizes, how points travel between window and
// picture, and how a frame is drawn. LetterboxFor gives the rectangle that WindowFromPicture,
// PictureFromWindow and InsidePicture work from, and BuildScaleMaps keeps one in its Box for
// DrawScaled. The drawing test takes PictureFromWindow as its reference, so the pixel shown at a
// point and the pixel the pointer reports there must agree.
TEST(WindowScale, DacLevelsWidenToEightBits)
{
    EXPECT_EQ(WidenDac(0), 0);
    EXPECT_EQ(WidenDac(1), 4);
    EXPECT_EQ(WidenDac(32), 130);
    EXPECT_EQ(WidenDac(42), 170);
    EXPECT_EQ(WidenDac(63), 255);
}

TEST(WindowScale, ThePictureIsLetterboxedAtFourToThree)
{
    struct Case {
        int W, H;
        Letterbox Box;
    };
    // Sizes and bars round down. At 1280x800 the width is 800 * 4 / 3 = 1066 and each bar (1280 -
    // 1066) / 2 = 107; at 641x480 the one spare column gives a bar of 0.
    const Case cases[] = {
        {960, 720, {0, 0, 960, 720}},     {1280, 720, {160, 0, 960, 720}}, {960, 1000, {0, 140, 960, 720}},
        {1280, 800, {107, 0, 1066, 800}}, {320, 240, {0, 0, 320, 240}},    {641, 480, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        Letterbox b = LetterboxFor(c.W, c.H);
        EXPECT_EQ(b.X, c.Box.X) << c.W << "x" << c.H;
        EXPECT_EQ(b.Y, c.Box.Y) << c.W << "x" << c.H;
        EXPECT_EQ(b.W, c.Box.W) << c.W << "x" << c.H;
        EXPECT_EQ(b.H, c.Box.H) << c.W << "x" << c.H;
    }
}

TEST(WindowScale, EveryPicturePixelHasAWindowPointThatMapsBackToIt)
{
    // 321x241 is barely wider than the 320 columns, and 1000x600 gives 800 / 320 = 2.5 window
    // columns a pixel, so uneven steps are covered too.
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 800}, std::pair{321, 241}, std::pair{1000, 600}}) {
        Letterbox b = LetterboxFor(w, h);
        for (int py = 0; py < PictureLines; ++py)
            for (int px = 0; px < PictureColumns; ++px) {
                int wx, wy, bx, by;
                WindowFromPicture(b, px, py, wx, wy);
                ASSERT_TRUE(InsidePicture(b, wx, wy));
                PictureFromWindow(b, wx, wy, bx, by);
                ASSERT_EQ(bx, px) << w << "x" << h << " " << px << "," << py;
                ASSERT_EQ(by, py) << w << "x" << h << " " << px << "," << py;
            }
    }
}

TEST(WindowScale, PointsBesideThePictureGiveTheNearestEdgePixel)
{
    Letterbox b = LetterboxFor(1280, 720);  // bars of 160 left and right
    int px, py;
    PictureFromWindow(b, 10, 300, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_FALSE(InsidePicture(b, 10, 300));
    // The point is in the right bar but on the last row of the picture, so only the column is
    // pulled back to the edge.
    PictureFromWindow(b, 1279, 719, px, py);
    EXPECT_EQ(px, 319);
    EXPECT_EQ(py, 199);
    PictureFromWindow(b, 160, 0, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    EXPECT_TRUE(InsidePicture(b, 160, 0));
    // Column 302 / 3 gives 100. Row 36 is exactly 10 * 3.6, the first window row of picture row
    // 10, so a slip in rounding would give 9.
    PictureFromWindow(b, 160 + 3 * 100 + 2, 18 * 10 / 5, px, py);  // 3 columns and 3.6 rows a pixel
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 10);
}

TEST(WindowScale, TheScaledFrameShowsEachPixelsColourWithBlackBars)
{
    std::vector<uint8_t> frame(PictureColumns * PictureLines);
    // Neighbours differ by 3 across and 7 down, modulo 256, so a picture shifted by one pixel
    // shows.
    for (int y = 0; y < PictureLines; ++y)
        for (int x = 0; x < PictureColumns; ++x) frame[y * PictureColumns + x] = static_cast<uint8_t>(x * 3 + y * 7);
    uint32_t colours[256];
    // Each index has its own colour. The largest is 0x020100FD, so none equals black or the two
    // fill values used below.
    for (int i = 0; i < 256; ++i) colours[i] = 0x01000000u + static_cast<uint32_t>(i) * 0x010203u;
    const uint32_t black = 0xFF000000u;
    const int w = 1000, h = 600;  // bars of 100 left and right
    ScaleMaps maps;
    BuildScaleMaps(maps, w, h);
    // The fill makes a pixel that was never drawn fail, in the bars as well as in the picture.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
    DrawScaled(frame.data(), colours, maps, reinterpret_cast<uint8_t*>(pixels.data()), w * 4, black, true);
    Letterbox b = maps.Box;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t got = pixels[static_cast<std::size_t>(y) * w + x];
            if (!InsidePicture(b, x, y)) {
                ASSERT_EQ(got, black) << x << "," << y;
                continue;
            }
            int px, py;
            PictureFromWindow(b, x, y, px, py);
            ASSERT_EQ(got, colours[frame[py * PictureColumns + px]]) << x << "," << y;
        }

    // Without borders the bars keep what they held: only the picture is drawn again.
    std::fill(pixels.begin(), pixels.end(), 0x12345678u);
    DrawScaled(frame.data(), colours, maps, reinterpret_cast<uint8_t*>(pixels.data()), w * 4, black, false);
    EXPECT_EQ(pixels[0], 0x12345678u);
    // Column (500 - 100) / 2.5 = 160 and row 300 / 3 = 100.
    EXPECT_EQ(pixels[static_cast<std::size_t>(300) * w + 500], colours[frame[100 * PictureColumns + 160]]);
}

}  // namespace
