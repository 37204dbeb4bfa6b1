// The picture's place in the window, pointer mapping, and the scaler.
#include "platform/shared/WindowScale.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Checks how a 320x200 picture is placed in a window at four to three, how points map between the
// two, and how frames are drawn at the window's size. LetterboxFor gives the picture's rectangle,
// and BuildScaleMaps must run for a window size before anything is drawn at it. ChangedAreas
// compares two frames and yields rectangles, and line spans if asked, which the partial drawing
// calls then use. Full drawings are checked against the point mapping, and partial drawings
// against full ones.
TEST(WindowScale, DacLevelsWidenToEightBits)
{
    EXPECT_EQ(WidenDac(0), 0);
    EXPECT_EQ(WidenDac(1), 4);
    // The results fit a shift left by two with the top two bits repeated below: 32 gives 128 + 2,
    // and 63 gives 252 + 3, so full brightness reaches 255.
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
    // The side that runs short sets the scale and the rest is halved, rounding down. 1280x800
    // gives a width of 800 * 4 / 3 = 1066 and a left bar of (1280 - 1066) / 2 = 107. In 641x480
    // the one spare column halves to 0 and so falls on the right.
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
    // The sizes must give the picture at least 320 columns and 200 rows, or some pixels would have
    // no window point of their own. 321x241 is barely enough, where rounding matters most.
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 800}, std::pair{321, 241}, std::pair{1000, 600}}) {
        Letterbox b = LetterboxFor(w, h);
        for (int py = 0; py < PictureLines; ++py)
            for (int px = 0; px < PictureColumns; ++px) {
                int wx, wy, bx, by;
                WindowFromPicture(b, px, py, wx, wy);
                // Asked separately because PictureFromWindow moves outside points to the nearest
                // edge, so a point in a bar could still map back to an edge pixel.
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
    // Column 1279 lies in the right bar and is pulled in to 319, while row 719 is the picture's
    // own last row.
    PictureFromWindow(b, 1279, 719, px, py);
    EXPECT_EQ(px, 319);
    EXPECT_EQ(py, 199);
    PictureFromWindow(b, 160, 0, px, py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    EXPECT_TRUE(InsidePicture(b, 160, 0));
    PictureFromWindow(b, 160 + 3 * 100 + 2, 18 * 10 / 5, px, py);  // 3 columns and 3.6 rows a pixel
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 10);
}

TEST(WindowScale, TheScaledFrameShowsEachPixelsColourWithBlackBars)
{
    // Values step by 3 across and by 7 down, modulo 256, so a column or line picked one off shows
    // a different colour.
    std::vector<uint8_t> frame(PictureColumns * PictureLines);
    for (int y = 0; y < PictureLines; ++y)
        for (int x = 0; x < PictureColumns; ++x) frame[y * PictureColumns + x] = static_cast<uint8_t>(x * 3 + y * 7);
    uint32_t colours[256];
    // Each index gets its own colour with a top byte of 1 or 2, so no palette colour equals the
    // black of the bars or the fill value used below.
    for (int i = 0; i < 256; ++i) colours[i] = 0x01000000u + static_cast<uint32_t>(i) * 0x010203u;
    const uint32_t black = 0xFF000000u;
    struct Size {
        int W, H;
        const char* Bars;
    };
    // The sizes vary both where the bars fall and how many window columns a pixel covers, from
    // fewer than one to seventeen.
    const Size sizes[] = {
        {1000, 600, "100 columns left and right"},
        {800, 700, "50 rows above and below"},
        {641, 481, "one row below, the first row of its bar"},
        {642, 480, "one column on each side"},
        {1920, 1080, "240 columns left and right, four or five window columns a pixel"},
        {3000, 2160, "60 columns left and right, nine window columns a pixel"},
        {5200, 3900, "none, sixteen or seventeen window columns a pixel"},
        {300, 250, "12 rows above and 13 below, fewer window columns than pixels"},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::to_string(s.W) + "x" + std::to_string(s.H) + ", bars of " + s.Bars);
        ScaleMaps maps;
        BuildScaleMaps(maps, s.W, s.H);
        // The fill is neither black nor a palette colour, so a window pixel that was never written
        // fails the comparison.
        std::vector<uint32_t> pixels(static_cast<std::size_t>(s.W) * s.H, 0xDEADBEEF);
        // The pitch is in bytes, four for each pixel. The last argument asks for the bars as well.
        DrawScaled(frame.data(), colours, maps, reinterpret_cast<uint8_t*>(pixels.data()), s.W * 4, black, true);
        Letterbox b = maps.Box;
        // The check goes from the window to the picture, since at 300 columns for 320 pixels some
        // picture pixels are not shown at all.
        for (int y = 0; y < s.H; ++y)
            for (int x = 0; x < s.W; ++x) {
                uint32_t got = pixels[static_cast<std::size_t>(y) * s.W + x];
                if (!InsidePicture(b, x, y)) {
                    ASSERT_EQ(got, black) << x << "," << y;
                    continue;
                }
                int px, py;
                PictureFromWindow(b, x, y, px, py);
                ASSERT_EQ(got, colours[frame[py * PictureColumns + px]]) << x << "," << y;
            }
    }

    // Without borders the bars keep what they held: only the picture is drawn again.
    const int w = 1000, h = 600;
    ScaleMaps maps;
    BuildScaleMaps(maps, w, h);
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, 0x12345678u);
    DrawScaled(frame.data(), colours, maps, reinterpret_cast<uint8_t*>(pixels.data()), w * 4, black, false);
    EXPECT_EQ(pixels[0], 0x12345678u);
    EXPECT_EQ(pixels[static_cast<std::size_t>(300) * w + 500], colours[frame[100 * PictureColumns + 160]]);
}

// Pictures that differ from a base in the given rectangles (columns x0..x1-1, lines y0..y1-1).
struct Patch {
    int X0, Y0, X1, Y1;
};

// Gives the same frame on each call, so separately built frames differ just where a test changes
// them. Going down a line adds 320 * 7 + 13, which is 205 modulo 256, so adjacent lines differ
// too.
std::vector<uint8_t> Base()
{
    std::vector<uint8_t> frame(PictureColumns * PictureLines);
    for (int i = 0; i < PictureColumns * PictureLines; ++i) frame[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    return frame;
}

std::vector<uint8_t> Patched(const std::vector<uint8_t>& base, std::initializer_list<Patch> patches)
{
    std::vector<uint8_t> frame = base;
    // The XOR is sure to change a pixel, but a pixel under two overlapping patches is changed
    // back. That is how a moved lens is imitated: the overlap stays as in the base and only the
    // rims differ.
    for (const Patch& p : patches)
        for (int y = p.Y0; y < p.Y1; ++y)
            for (int x = p.X0; x < p.X1; ++x) frame[y * PictureColumns + x] ^= 0x55;
    return frame;
}

// Comparing these texts covers the number of areas, their order and their four fields at once, and
// a failure prints the rectangles.
std::string Describe(const Area* areas, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "{" + std::to_string(areas[i].X) + "," + std::to_string(areas[i].Y) + "," + std::to_string(areas[i].W) +
             "," + std::to_string(areas[i].H) + "} ";
    return s;
}

TEST(WindowScale, ChangedAreasHoldWhatChangedInFewRectangles)
{
    struct Case {
        const char* What;
        std::vector<Patch> Patches;
        std::vector<Area> Areas;
    };
    // A line counts from its first to its last changed column, so changes at 7..8 and 300..312
    // give one area 306 wide. Following lines join when their columns overlap or touch: columns
    // 0..9 above 10..19 become one area of 20 columns, while 0..9 above 100..109 stay apart. A
    // line without a change ends the area.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"first pixel", {{0, 0, 1, 1}}, {{0, 0, 1, 1}}},
        {"last pixel", {{319, 199, 320, 200}}, {{319, 199, 1, 1}}},
        {"a line's ends, across words", {{7, 5, 9, 6}, {300, 5, 313, 6}}, {{7, 5, 306, 1}}},
        {"a lens moved down and right", {{100, 60, 180, 140}, {103, 62, 183, 142}}, {{100, 60, 83, 82}}},
        {"a lens jumped across", {{10, 10, 90, 90}, {200, 110, 280, 190}}, {{10, 10, 80, 80}, {200, 110, 80, 80}}},
        {"lenses side by side on the same lines", {{0, 50, 80, 130}, {240, 60, 320, 140}}, {{0, 50, 320, 90}}},
        {"one below the other, columns apart",
         {{0, 10, 10, 20}, {100, 20, 110, 30}},
         {{0, 10, 10, 10}, {100, 20, 10, 10}}},
        {"columns that touch join", {{0, 10, 10, 20}, {10, 20, 20, 30}}, {{0, 10, 20, 20}}},
        {"a gap of a line parts them", {{0, 10, 10, 20}, {0, 21, 10, 30}}, {{0, 10, 10, 10}, {0, 21, 10, 9}}},
        {"the whole frame", {{0, 0, 320, 200}}, {{0, 0, 320, 200}}},
    };
    const std::vector<uint8_t> base = Base();
    for (const Case& c : cases) {
        std::vector<uint8_t> now = base;
        for (const Patch& p : c.Patches) now = Patched(now, {p});
        // The array has room for the most areas the function may return, and just the first n are
        // filled.
        Area areas[MaxChangedAreas];
        int n = ChangedAreas(base.data(), now.data(), areas);
        EXPECT_EQ(Describe(areas, n), Describe(c.Areas.data(), static_cast<int>(c.Areas.size()))) << c.What;
    }
}

TEST(WindowScale, BeyondTheLastAreaTheRestJoinsIt)
{
    // Twelve bands of changes, a free line between each: eight areas, the last one reaching
    // to the end of the twelfth band.
    const std::vector<uint8_t> base = Base();
    std::vector<uint8_t> now = base;
    for (int band = 0; band < 12; ++band) now = Patched(now, {{band * 20, band * 10, band * 20 + 5, band * 10 + 3}});
    Area areas[MaxChangedAreas];
    ASSERT_EQ(ChangedAreas(base.data(), now.data(), areas), MaxChangedAreas);
    for (int i = 0; i < MaxChangedAreas - 1; ++i) {
        EXPECT_EQ(areas[i].X, i * 20);
        EXPECT_EQ(areas[i].Y, i * 10);
        EXPECT_EQ(areas[i].W, 5);
        EXPECT_EQ(areas[i].H, 3);
    }
    const Area& last = areas[MaxChangedAreas - 1];
    EXPECT_EQ(last.X, 140);
    EXPECT_EQ(last.Y, 70);
    EXPECT_EQ(last.X + last.W, 225);
    EXPECT_EQ(last.Y + last.H, 113);
}

// A window that showed one frame and had only the changed areas of the next drawn holds what
// a full drawing of the next frame gives, bars and all, at any size.
TEST(WindowScale, DrawingTheChangedAreasGivesTheFullFrame)
{
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0x01000000u + static_cast<uint32_t>(i) * 0x010203u;
    const std::vector<uint8_t> before = Base();
    std::vector<uint8_t> scattered = before;
    // The step of 1597 is five lines less three columns, so the 40 pixels fall on lines that do
    // not adjoin. That is far more than the areas allowed, and the last area has to take in the
    // rest.
    for (int i = 0; i < 40; ++i) scattered[static_cast<std::size_t>(i * 1597 % 64000)] ^= 0xFF;
    // A moved lens, two distant squares, changes along the picture's edges, and scattered pixels.
    // The edges matter because rounding there meets the bars.
    const std::vector<std::vector<uint8_t>> nexts = {
        Patched(before, {{100, 60, 180, 140}, {103, 62, 183, 142}}),
        Patched(before, {{0, 0, 80, 80}, {240, 120, 320, 200}}),
        Patched(before, {{0, 0, 1, 200}, {319, 0, 320, 200}, {0, 199, 320, 200}}),
        scattered,
    };
    for (auto [w, h] :
         {std::pair{960, 720}, std::pair{1280, 800}, std::pair{321, 241}, std::pair{333, 777}, std::pair{1000, 600}}) {
        ScaleMaps maps;
        BuildScaleMaps(maps, w, h);
        for (const std::vector<uint8_t>& next : nexts) {
            std::vector<uint32_t> want(static_cast<std::size_t>(w) * h), got(want.size());
            DrawScaled(next.data(), colours, maps, reinterpret_cast<uint8_t*>(want.data()), w * 4, 0, true);
            // This is the window as it stood before the change. It is drawn with the same maps and
            // bars as the wanted one, so a difference can come from the area drawing alone.
            DrawScaled(before.data(), colours, maps, reinterpret_cast<uint8_t*>(got.data()), w * 4, 0, true);
            Area areas[MaxChangedAreas];
            int n = ChangedAreas(before.data(), next.data(), areas);
            ASSERT_GT(n, 0);
            for (int i = 0; i < n; ++i)
                DrawScaledArea(next.data(), colours, maps, reinterpret_cast<uint8_t*>(got.data()), w * 4, areas[i]);
            // Compared as a plain truth value so that a failure reports the size and the areas,
            // not the pixel contents.
            ASSERT_TRUE(got == want) << w << "x" << h << " " << Describe(areas, n);
        }
    }
}

// Drawing only each line's changed pixels gives the same window, and the rectangles it names
// hold every window pixel that changed: one or a few in a small window, and in a large one
// rectangles that follow a moving lens's round shape, so fewer pixels go to the display.
TEST(WindowScale, ChangedSpansDrawTheFrameAndNameEveryChangedPixel)
{
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0x01000000u + static_cast<uint32_t>(i) * 0x010203u;
    // A lens moved by a few pixels: everything under the new one changes, and the old one's
    // rim goes back to the picture.
    auto lensAt = [](int cx, int cy, uint8_t tint) {
        std::vector<uint8_t> f = Base();
        // Nothing is clipped here, so the centre must stay at least 40 pixels inside the frame.
        // Both centres used below do.
        for (int y = cy - 40; y <= cy + 40; ++y)
            for (int x = cx - 40; x <= cx + 40; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 40 * 40)
                    f[y * PictureColumns + x] = static_cast<uint8_t>((x * 7 + y * 3) ^ tint);
        return f;
    };
    const std::vector<uint8_t> before = lensAt(150, 100, 0);
    // The lens texture depends on the frame position and not on the lens. With the same tint the
    // overlap of old and new would be unchanged; flipping bit 7 makes each pixel under the new
    // lens that both share differ.
    const std::vector<uint8_t> lens = lensAt(153, 101, 0x80);
    std::vector<uint8_t> scattered = before;
    for (int i = 0; i < 40; ++i) scattered[static_cast<std::size_t>(i * 1597 % 64000)] ^= 0xFF;
    // The lens must stay first, because the checks on rectangle counts below pick it by index 0.
    const std::vector<std::vector<uint8_t>> nexts = {lens, Patched(before, {{0, 0, 1, 200}, {319, 0, 320, 200}}),
                                                     scattered};
    for (auto [w, h] : {std::pair{960, 720}, std::pair{321, 241}, std::pair{1000, 600}, std::pair{3840, 2160}}) {
        ScaleMaps maps;
        BuildScaleMaps(maps, w, h);
        for (std::size_t k = 0; k < nexts.size(); ++k) {
            const std::vector<uint8_t>& next = nexts[k];
            // The old window is kept apart from the drawing target, as it is needed later to tell
            // which window pixels changed.
            std::vector<uint32_t> want(static_cast<std::size_t>(w) * h), old(want.size());
            DrawScaled(next.data(), colours, maps, reinterpret_cast<uint8_t*>(want.data()), w * 4, 0, true);
            DrawScaled(before.data(), colours, maps, reinterpret_cast<uint8_t*>(old.data()), w * 4, 0, true);
            Area areas[MaxChangedAreas];
            // One span for each picture line, filled by ChangedAreas. SpanPixels, BandEnd and
            // DrawChangedArea read it, so it must come from the same two frames that are being
            // drawn.
            LineSpan lines[PictureLines];
            const int n = ChangedAreas(before.data(), next.data(), areas, lines);
            // Each area drawn whole, and in bands of lines as a big change goes out.
            for (const int64_t band : {int64_t{0}, int64_t{20000}}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " frame " + std::to_string(k) +
                             (band ? ", in bands" : ""));
                std::vector<uint32_t> got = old;
                std::vector<bool> named(want.size());
                // Three measures of the same change: the whole areas, the rectangles reported for
                // the display, and the changed spans themselves.
                int64_t namedPixels = 0, areaPixels = 0, spanPixels = 0;
                int requests = 0;
                for (int i = 0; i < n; ++i) {
                    const Area& a = areas[i];
                    const Area cells = WindowCellsOf(maps.Box, a);
                    areaPixels += static_cast<int64_t>(cells.W) * cells.H;
                    spanPixels += SpanPixels(lines, maps.Box, a, a.Y, a.Y + a.H);
                    for (int y = a.Y; y < a.Y + a.H;) {
                        // The end is exclusive and becomes the next start. A band of 0 takes the
                        // area in one go.
                        const int end = band ? BandEnd(lines, maps.Box, a, y, band) : a.Y + a.H;
                        // A band without a line would repeat forever.
                        ASSERT_GT(end, y);
                        // The last band is exempt, since it takes what is left. Each earlier one
                        // must be the shortest that reaches the wanted pixels: with its last line
                        // removed it falls below 20000. For a band of one line that leaves an
                        // empty range.
                        if (end < a.Y + a.H) {
                            ASSERT_GE(SpanPixels(lines, maps.Box, a, y, end), band) << "a band short of its pixels";
                            ASSERT_LT(SpanPixels(lines, maps.Box, a, y, end - 1), band) << "a band of a line too many";
                        }
                        // Room for one rectangle a line, which is the most a band may report, as
                        // the check after the call confirms.
                        Area updates[PictureLines];
                        const int u =
                            DrawChangedArea(lines, next.data(), colours, maps, reinterpret_cast<uint8_t*>(got.data()),
                                            w * 4, {a.X, y, a.W, end - y}, updates);
                        ASSERT_LE(u, end - y);
                        requests += u;
                        for (int j = 0; j < u; ++j) {
                            const Area& r = updates[j];
                            // A rectangle outside the area's window cells would announce pixels
                            // this call had no reason to touch.
                            ASSERT_TRUE(r.X >= cells.X && r.Y >= cells.Y && r.X + r.W <= cells.X + cells.W &&
                                        r.Y + r.H <= cells.Y + cells.H)
                                << Describe(&r, 1) << " outside " << Describe(&cells, 1);
                            namedPixels += static_cast<int64_t>(r.W) * r.H;
                            for (int ry = r.Y; ry < r.Y + r.H; ++ry)
                                for (int x = r.X; x < r.X + r.W; ++x)
                                    named[static_cast<std::size_t>(ry) * w + x] = true;
                        }
                        y = end;
                    }
                }
                ASSERT_TRUE(got == want);
                // One direction only: a changed pixel must lie in a rectangle, but a rectangle may
                // also hold pixels that stayed the same.
                for (std::size_t i = 0; i < want.size(); ++i)
                    ASSERT_TRUE(named[i] || old[i] == want[i]) << "pixel " << i;
                EXPECT_GT(spanPixels, 0);
                EXPECT_LE(spanPixels, namedPixels) << "the rectangles hold the changed spans";
                // At 3840 columns the corners around the round lens are large enough to be worth
                // leaving out, so at least a tenth of the area's pixels must be saved.
                if (k == 0 && w == 3840) {
                    EXPECT_LT(namedPixels, areaPixels * 9 / 10) << "the rectangles follow the lens";
                }
                // Bands are left out of this limit because each band reports rectangles of its
                // own.
                if (k == 0 && w == 960 && band == 0) {
                    EXPECT_LE(requests, 4) << "a few rectangles in a small window";
                }
            }
        }
    }
}

TEST(WindowScale, AnAreasCellsAreThoseThatShowItsPixels)
{
    for (auto [w, h] : {std::pair{960, 720}, std::pair{1280, 800}, std::pair{321, 241}}) {
        Letterbox b = LetterboxFor(w, h);
        for (Area p : {Area{0, 0, 320, 200}, Area{0, 0, 1, 1}, Area{17, 33, 80, 80}, Area{319, 199, 1, 1}}) {
            Area c = WindowCellsOf(b, p);
            // Even a single picture pixel must keep a window cell at 321x241, or its change would
            // not be drawn.
            ASSERT_GT(c.W, 0);
            ASSERT_GT(c.H, 0);
            // Every cell inside shows a pixel of the area, and the cells just outside do not.
            for (int x = c.X - 1; x <= c.X + c.W; ++x)
                for (int y : {c.Y, c.Y + c.H / 2, c.Y + c.H - 1}) {
                    // The loop goes one cell past each side, which may be in a bar. There the
                    // mapping returns the nearest edge pixel: left of the whole picture it gives
                    // column 0, which would look like part of the area.
                    if (!InsidePicture(b, x, y)) continue;
                    int px, py;
                    PictureFromWindow(b, x, y, px, py);
                    // The two sides are compared as truth values, so a cell too many and a cell
                    // too few both fail.
                    EXPECT_EQ(x >= c.X && x < c.X + c.W, px >= p.X && px < p.X + p.W) << w << " x " << x;
                }
            // Rows are checked along the area's first column alone, since a row's picture line
            // does not depend on the column.
            for (int y = c.Y - 1; y <= c.Y + c.H; ++y) {
                if (!InsidePicture(b, c.X, y)) continue;
                int px, py;
                PictureFromWindow(b, c.X, y, px, py);
                EXPECT_EQ(y >= c.Y && y < c.Y + c.H, py >= p.Y && py < p.Y + p.H) << h << " y " << y;
            }
        }
    }
}

}  // namespace
