// The thumbnail's shape and scaling, and its PNG file as another program reads it.
#include "platform/thumbnail/Thumbnail.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "../image/PcxBytes.h"
#include "platform/thumbnail/PngFile.h"

namespace {

// Checks the thumbnail in three stages: the shape chosen for a picture and a size, the pixels
// scaled into a shape, and the PNG made from pixels. The shape and scaling tests compare with
// values worked out by hand or known from a flat picture, while the PNG test has Pillow decode the
// file and compares the bytes. The helpers keep the cases short: one fills in a picture's
// description, one feeds a whole picture to the scaler from the top row down, and one turns grey
// values into RGB.
PcxInfo Picture(uint32_t width, uint32_t height)
{
    PcxInfo p;
    p.Width = width;
    p.Height = height;
    // At size 128 this flag makes the height 96; square pixels would give 128 x 200 / 320 = 80.
    p.ShownAt43 = width == 320 && height == 200;
    return p;
}

TEST(ThumbnailShape, A320x200PictureIs43AndAnyOtherHasSquarePixels)
{
    // The longer side meets the size and the other follows: 640x400 at 256 gives 256 x 400 / 640 =
    // 160. A side never falls below 1, as with 1x5000, and 100x50 is not enlarged to 256.
    const struct {
        uint32_t Width, Height, Size, WantWidth, WantHeight;
    } cases[] = {
        {320, 200, 128, 128, 96},  {320, 200, 256, 256, 192}, {320, 200, 500, 500, 375}, {320, 200, 1, 1, 1},
        {640, 480, 256, 256, 192}, {640, 400, 256, 256, 160}, {480, 640, 128, 96, 128},  {100, 50, 256, 100, 50},
        {1, 5000, 256, 1, 256},    {5000, 1, 128, 128, 1},    {320, 201, 128, 128, 80},  {256, 256, 256, 256, 256},
    };
    for (const auto& c : cases) {
        const ThumbnailShape s = ThumbnailShapeOf(Picture(c.Width, c.Height), c.Size);
        EXPECT_EQ(s.Width, c.WantWidth) << c.Width << "x" << c.Height << " at " << c.Size;
        EXPECT_EQ(s.Height, c.WantHeight) << c.Width << "x" << c.Height << " at " << c.Size;
    }
}

Bytes Scale(uint32_t width, uint32_t height, const Bytes& rgb, ThumbnailShape to)
{
    BoxScaler scaler(width, height, to);
    // Rows are packed, three bytes a pixel without padding; size_t keeps the offset from wrapping
    // at 32 bits.
    for (uint32_t y = 0; y < height; ++y) scaler.AddRow(rgb.data() + size_t{y} * width * 3);
    return scaler.Pixels();
}

// Grey pictures: one byte a pixel here, three in the scaler.
Bytes Rgb(const Bytes& grey)
{
    Bytes rgb;
    for (const uint8_t v : grey) rgb.insert(rgb.end(), {v, v, v});
    return rgb;
}

TEST(BoxScaler, EachPixelIsTheMeanOfWhatItCovers)
{
    // Means round to the nearest: the checkerboard's 510 / 4 = 127.5 gives 128. In "halves" the
    // left box is (10 + 20 + 30 + 40) / 4 = 25.
    const struct {
        const char* What;
        uint32_t Width, Height;
        Bytes Grey;
        ThumbnailShape To;
        Bytes Want;
    } cases[] = {
        {"a checkerboard to one pixel", 2, 2, {0, 255, 255, 0}, {1, 1}, {128}},
        {"halves", 4, 2, {10, 20, 200, 100, 30, 40, 0, 0}, {2, 1}, {25, 75}},
        {"uneven columns: 1 and 2", 3, 1, {90, 10, 30}, {2, 1}, {90, 20}},
        {"enlarged: each pixel repeated", 2, 1, {7, 9}, {4, 3}, {7, 7, 9, 9, 7, 7, 9, 9, 7, 7, 9, 9}},
        {"wider and lower at once", 2, 4, {1, 3, 5, 7, 9, 11, 13, 15}, {4, 2}, {3, 3, 5, 5, 11, 11, 13, 13}},
        {"the same size: the same picture", 3, 2, {1, 2, 3, 4, 5, 6}, {3, 2}, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) EXPECT_TRUE(Scale(c.Width, c.Height, Rgb(c.Grey), c.To) == Rgb(c.Want)) << c.What;
}

// Every shape of a flat picture is flat in its colour: no pixel lost, counted twice or
// overflowing, even for the largest boxes.
TEST(BoxScaler, AFlatPictureStaysFlatAtEveryShape)
{
    // 4096x4096 to one pixel sums 255 x 16777216 = 4278190080, beyond a signed 32-bit integer and
    // just within an unsigned one.
    const struct {
        uint32_t Width, Height;
        ThumbnailShape To;
    } cases[] = {{320, 200, {128, 96}}, {320, 200, {500, 375}}, {65535, 3, {1, 1}}, {7, 4099, {3, 1000}},
                 {4096, 4096, {1, 1}},  {17, 13, {16, 12}},     {1, 1, {5, 5}}};
    for (const auto& c : cases) {
        Bytes flat(size_t{c.Width} * c.Height * 3);
        // The three channels differ, so mixing them up shows too.
        for (size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i % 3 == 1 ? 77 : 1);
        const Bytes out = Scale(c.Width, c.Height, flat, c.To);
        // Without this an empty result would pass, as the loop below would check nothing.
        ASSERT_EQ(out.size(), size_t{c.To.Width} * c.To.Height * 3);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], flat[i % 3]) << c.Width << "x" << c.Height << " to " << c.To.Width << "x" << c.To.Height;
    }
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

TEST(PngFile, PillowReadsThePixelsBack)
{
    std::string python;
    // The first interpreter that can import Pillow is kept; the second may have it when the one on
    // the path does not.
    for (const char* p : {"python3", "/usr/bin/python3"})
        if (python.empty() && Shell(std::string(p) + " -c 'import PIL.Image'")) python = p;
    if (python.empty()) GTEST_SKIP() << "no Pillow";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pcxpng-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // A fixed seed gives the same noise on each run.
    std::mt19937 random(29);
    for (const ThumbnailShape s : {ThumbnailShape{1, 1}, ThumbnailShape{7, 3}, ThumbnailShape{256, 192}}) {
        Bytes rgb(size_t{s.Width} * s.Height * 3);
        // Noise and a smooth part, both ways a row filter can go wrong.
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = static_cast<uint8_t>(i < rgb.size() / 2 ? random() : i / 3 % s.Width);
        WriteBytes(dir / "t.png", EncodePng(s.Width, s.Height, rgb.data()));
        // A failed Python assert exits nonzero, so Shell returns false. Stopping here keeps the
        // comparison below from reading an earlier shape's t.rgb.
        ASSERT_TRUE(Shell(python + " -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); " +
                          "assert im.mode == \"RGB\"; open(sys.argv[2], \"wb\").write(im.tobytes())' " +
                          (dir / "t.png").string() + " " + (dir / "t.rgb").string()))
            << s.Width << "x" << s.Height << ": Pillow cannot read it";
        EXPECT_TRUE(ReadBytes(dir / "t.rgb") == rgb) << s.Width << "x" << s.Height;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
