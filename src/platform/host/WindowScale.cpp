// The picture's place in the window and the fused palette conversion and scaling.
#include "platform/host/WindowScale.h"

#include <cstring>

namespace {

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The first window cell of a span of n cells that shows picture cell p of `cells`.
int FirstCellOf(int p, int n, int cells) { return (p * n + cells - 1) / cells; }

}  // namespace

Letterbox LetterboxFor(int windowW, int windowH)
{
    // A VGA monitor shows 320x200 on a 4:3 tube: the pixels are taller than wide.
    Letterbox b{};
    if (windowW <= 0 || windowH <= 0) return b;
    // Cross-multiplied in 64 bits, so the 4:3 test needs no fractions and large sizes cannot
    // overflow. 1920x1080 gives 5760 against 4320, so the height decides: 1440x1080 at X 240, Y 0.
    if (static_cast<int64_t>(windowW) * 3 <= static_cast<int64_t>(windowH) * 4) {
        b.W = windowW;
        b.H = static_cast<int>(static_cast<int64_t>(windowW) * 3 / 4);
    } else {
        b.H = windowH;
        b.W = static_cast<int>(static_cast<int64_t>(windowH) * 4 / 3);
    }
    if (b.W < 1) b.W = 1;
    // A window one pixel wide gets 1 * 3 / 4 = 0 rows; at least one keeps the divisions by H
    // defined.
    if (b.H < 1) b.H = 1;
    b.X = (windowW - b.W) / 2;
    b.Y = (windowH - b.H) / 2;
    return b;
}

bool InsidePicture(const Letterbox& b, int wx, int wy)
{
    return wx >= b.X && wx < b.X + b.W && wy >= b.Y && wy < b.Y + b.H;
}

// Divides by the rectangle's size, so W and H must be at least 1.
void PictureFromWindow(const Letterbox& b, int wx, int wy, int& px, int& py)
{
    int cx = Clamp(wx - b.X, 0, b.W - 1), cy = Clamp(wy - b.Y, 0, b.H - 1);
    px = static_cast<int>(static_cast<int64_t>(cx) * PictureColumns / b.W);
    py = static_cast<int>(static_cast<int64_t>(cy) * PictureLines / b.H);
}

void WindowFromPicture(const Letterbox& b, int px, int py, int& wx, int& wy)
{
    px = Clamp(px, 0, PictureColumns - 1);
    py = Clamp(py, 0, PictureLines - 1);
    // The columns showing px run from x0 to x1 - 1. With W 1440, px 1 has columns 5 to 8; the
    // middle is 6, and 6 * 320 / 1440 is 1 again.
    int x0 = FirstCellOf(px, b.W, PictureColumns), x1 = FirstCellOf(px + 1, b.W, PictureColumns);
    int y0 = FirstCellOf(py, b.H, PictureLines), y1 = FirstCellOf(py + 1, b.H, PictureLines);
    wx = b.X + (x1 > x0 ? x0 + (x1 - 1 - x0) / 2 : x0);
    wy = b.Y + (y1 > y0 ? y0 + (y1 - 1 - y0) / 2 : y0);
}

// Must run again whenever the window's size changes, since DrawScaled takes all its bounds from
// here.
void BuildScaleMaps(ScaleMaps& m, int windowW, int windowH)
{
    m.WindowW = windowW;
    m.WindowH = windowH;
    m.Box = LetterboxFor(windowW, windowH);
    m.Columns.resize(static_cast<std::size_t>(m.Box.W));
    m.Lines.resize(static_cast<std::size_t>(m.Box.H));
    for (int x = 0; x < m.Box.W; ++x)
        m.Columns[static_cast<std::size_t>(x)] =
            static_cast<uint16_t>(static_cast<int64_t>(x) * PictureColumns / m.Box.W);
    for (int y = 0; y < m.Box.H; ++y)
        m.Lines[static_cast<std::size_t>(y)] = static_cast<uint16_t>(static_cast<int64_t>(y) * PictureLines / m.Box.H);
}

void DrawScaled(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                uint32_t black, bool borders)
{
    const Letterbox& b = m.Box;
    // The pitch counts bytes and may exceed four times the width, so the row is stepped to before
    // the cast.
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch); };
    if (borders) {
        for (int y = 0; y < m.WindowH; ++y) {
            uint32_t* out = row(y);
            if (y < b.Y || y >= b.Y + b.H) {
                for (int x = 0; x < m.WindowW; ++x) out[x] = black;
                continue;
            }
            for (int x = 0; x < b.X; ++x) out[x] = black;
            for (int x = b.X + b.W; x < m.WindowW; ++x) out[x] = black;
        }
    }
    const uint16_t* columns = m.Columns.data();
    // No line is -1, so the first row is always converted. Lines never decreases, so rows sharing
    // a line are neighbours.
    int previous = -1;
    for (int y = 0; y < b.H; ++y) {
        uint32_t* out = row(b.Y + y) + b.X;
        int line = m.Lines[static_cast<std::size_t>(y)];
        if (line == previous) {
            // A picture line shown on several window rows is converted once and copied.
            std::memcpy(out, row(b.Y + y - 1) + b.X, static_cast<std::size_t>(b.W) * 4);
            continue;
        }
        previous = line;
        const uint8_t* in = frame + line * PictureColumns;
        // The frame's bytes index colours directly, so it needs an entry for every value the frame
        // holds.
        for (int x = 0; x < b.W; ++x) out[x] = colours[in[columns[x]]];
    }
}
