// The picture's place in the window and the fused palette conversion and scaling.
#include "platform/shared/WindowScale.h"

#include <algorithm>
#include <cstring>

namespace {

// Places the 320x200 picture in a window and draws palette frames there as 32-bit pixels.
// LetterboxFor fixes the rectangle, and BuildScaleMaps, which has to run again when the window
// size changes, turns it into the tables the drawing reads. For a partial update ChangedAreas
// compares two frames first; its line spans then steer DrawChangedArea, which draws through
// DrawScaledArea. Picture places become window cells through FirstCellOf, so neighbouring areas
// meet without gap or overlap.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The first window cell of a span of n cells that shows picture cell p of `cells`.
int FirstCellOf(int p, int n, int cells) { return (p * n + cells - 1) / cells; }

// The first and the last column where two lines that differ differ, a word at a time.
constexpr int WordBytes = 8;
// The searches below step in whole words from either end of a line; with a remainder the last word
// would reach past it.
static_assert(PictureColumns % WordBytes == 0);

bool WordsDiffer(const uint8_t* a, const uint8_t* b, int at)
{
    uint64_t u, v;
    std::memcpy(&u, a + at, WordBytes);
    std::memcpy(&v, b + at, WordBytes);
    return u != v;
}

// The lines must differ somewhere. The word loop stops at the last word without comparing it, and
// the byte loop then relies on finding a difference there.
int FirstDiffering(const uint8_t* a, const uint8_t* b)
{
    int at = 0;
    while (at < PictureColumns - WordBytes && !WordsDiffer(a, b, at)) at += WordBytes;
    while (a[at] == b[at]) ++at;
    return at;
}

int LastDiffering(const uint8_t* a, const uint8_t* b)
{
    int at = PictureColumns - WordBytes;
    while (at > 0 && !WordsDiffer(a, b, at)) at -= WordBytes;
    // From the first byte of the word found to its last, because the bytes are searched backwards.
    at += WordBytes - 1;
    while (a[at] == b[at]) --at;
    return at;
}

// One window row of picture columns x0 to x1-1, into out (the window cell of x0's first
// column). Each picture pixel's colour is looked up once and stored as one block of Block
// pixels over its columns; what spills past them the next pixel's block overwrites. Near the
// row's end, where a block would spill past it, the columns are written one by one.
template <int Block>
void FillLine(const uint8_t* in, const uint32_t* colours, const uint16_t* starts, int x0, int x1, uint32_t* out)
{
    // starts counts from the picture's left edge but out begins at x0's first cell, so origin is
    // taken off each index.
    const int origin = starts[x0], end = starts[x1] - origin;
    int p = x0;
    if constexpr (Block > 0) {
        // Block must be at least as wide as the widest column, or cells would stay unwritten
        // between blocks. The test on end keeps the spill inside this row's part, so cells to the
        // right of a partial drawing are not touched.
        for (; p < x1 && starts[p] - origin + Block <= end; ++p) {
            uint32_t block[Block];
            std::fill_n(block, Block, colours[in[p]]);
            std::memcpy(out + (starts[p] - origin), block, sizeof block);
        }
    }
    for (; p < x1; ++p) {
        const uint32_t colour = colours[in[p]];
        for (int x = starts[p] - origin; x < starts[p + 1] - origin; ++x) out[x] = colour;
    }
}

}  // namespace

// The side that limits the picture is used in full and the other follows from 4:3. A 1920x1080
// window is too wide (5760 against 4320), so the picture is 1440x1080 with X 240 and Y 0. A window
// without area gives an all-zero box.
Letterbox LetterboxFor(int windowW, int windowH)
{
    // A VGA monitor shows 320x200 on a 4:3 tube: the pixels are taller than wide.
    Letterbox b{};
    if (windowW <= 0 || windowH <= 0) return b;
    if (static_cast<int64_t>(windowW) * 3 <= static_cast<int64_t>(windowH) * 4) {
        b.W = windowW;
        b.H = static_cast<int>(static_cast<int64_t>(windowW) * 3 / 4);
    } else {
        b.H = windowH;
        b.W = static_cast<int>(static_cast<int64_t>(windowH) * 4 / 3);
    }
    // Rounding down can leave nothing: a window 1 pixel wide gives a height of 3 / 4 = 0, raised
    // here to 1.
    if (b.W < 1) b.W = 1;
    if (b.H < 1) b.H = 1;
    b.X = (windowW - b.W) / 2;
    b.Y = (windowH - b.H) / 2;
    return b;
}

bool InsidePicture(const Letterbox& b, int wx, int wy)
{
    return wx >= b.X && wx < b.X + b.W && wy >= b.Y && wy < b.Y + b.H;
}

void PictureFromWindow(const Letterbox& b, int wx, int wy, int& px, int& py)
{
    // Clamping before the division sends points on the bars to the nearest edge pixel. The box
    // must be at least one cell wide and high.
    int cx = Clamp(wx - b.X, 0, b.W - 1), cy = Clamp(wy - b.Y, 0, b.H - 1);
    px = static_cast<int>(static_cast<int64_t>(cx) * PictureColumns / b.W);
    py = static_cast<int>(static_cast<int64_t>(cy) * PictureLines / b.H);
}

void WindowFromPicture(const Letterbox& b, int px, int py, int& wx, int& wy)
{
    px = Clamp(px, 0, PictureColumns - 1);
    py = Clamp(py, 0, PictureLines - 1);
    int x0 = FirstCellOf(px, b.W, PictureColumns), x1 = FirstCellOf(px + 1, b.W, PictureColumns);
    int y0 = FirstCellOf(py, b.H, PictureLines), y1 = FirstCellOf(py + 1, b.H, PictureLines);
    // The middle of cells x0 to x1-1, rounded down: in a picture 1440 wide, column 0 has cells 0
    // to 4 and gives 2.
    wx = b.X + (x1 > x0 ? x0 + (x1 - 1 - x0) / 2 : x0);
    wy = b.Y + (y1 > y0 ? y0 + (y1 - 1 - y0) / 2 : y0);
}

void BuildScaleMaps(ScaleMaps& m, int windowW, int windowH)
{
    m.WindowW = windowW;
    m.WindowH = windowH;
    m.Box = LetterboxFor(windowW, windowH);
    // One entry more than there are columns: the last holds the box width, so column p covers
    // ColumnStarts[p] up to ColumnStarts[p + 1] without a special case for column 319. At a width
    // of 1440 the entries begin 0, 5, 9, 14 and Widest is 5.
    m.ColumnStarts.resize(PictureColumns + 1);
    m.Lines.resize(static_cast<std::size_t>(m.Box.H));
    m.Widest = 0;
    for (int p = 0; p <= PictureColumns; ++p) {
        const int start = FirstCellOf(p, m.Box.W, PictureColumns);
        m.ColumnStarts[static_cast<std::size_t>(p)] = static_cast<uint16_t>(start);
        if (p > 0) m.Widest = std::max(m.Widest, start - FirstCellOf(p - 1, m.Box.W, PictureColumns));
    }
    for (int y = 0; y < m.Box.H; ++y)
        m.Lines[static_cast<std::size_t>(y)] = static_cast<uint16_t>(static_cast<int64_t>(y) * PictureLines / m.Box.H);
}

void DrawScaled(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                uint32_t black, bool borders)
{
    const Letterbox& b = m.Box;
    if (borders) {
        for (int y = 0; y < m.WindowH; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch);
            // Rows above and below the picture are black over the whole width; the others only get
            // their left and right ends, as the picture covers the middle.
            if (y < b.Y || y >= b.Y + b.H) {
                for (int x = 0; x < m.WindowW; ++x) out[x] = black;
                continue;
            }
            for (int x = 0; x < b.X; ++x) out[x] = black;
            for (int x = b.X + b.W; x < m.WindowW; ++x) out[x] = black;
        }
    }
    DrawScaledArea(frame, colours, m, pixels, pitch, {0, 0, PictureColumns, PictureLines});
}

void DrawScaledArea(const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m, uint8_t* pixels, int pitch,
                    const Area& picture)
{
    const Letterbox& b = m.Box;
    const Area cells = WindowCellsOf(b, picture);
    if (cells.W <= 0 || cells.H <= 0) return;
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch) + cells.X;
    };
    const uint16_t* starts = m.ColumnStarts.data();
    const std::size_t bytes = static_cast<std::size_t>(cells.W) * 4;
    const int w = m.Widest;
    // The smallest block that covers the widest column: a Widest of 5 takes blocks of 8. Columns
    // wider than 16 are written cell by cell.
    auto fill = w <= 4 ? FillLine<4> : w <= 8 ? FillLine<8> : w <= 16 ? FillLine<16> : FillLine<0>;
    // No line has this number, so the first row is always converted and never copied from the row
    // above the area, which may hold something else.
    int previous = -1;
    for (int y = cells.Y; y < cells.Y + cells.H; ++y) {
        uint32_t* out = row(y);
        const int line = m.Lines[static_cast<std::size_t>(y - b.Y)];
        if (line == previous) {
            // A picture line shown on several window rows is converted once and copied.
            std::memcpy(out, row(y - 1), bytes);
            continue;
        }
        previous = line;
        fill(frame + line * PictureColumns, colours, starts, picture.X, picture.X + picture.W, out);
    }
}

// Groups the changed lines in two separate ways: run collects lines with equal columns for one
// drawing, while updates collects window rectangles by what a request costs. A line may therefore
// join one group and not the other.
int DrawChangedArea(const LineSpan* lines, const uint8_t* frame, const uint32_t* colours, const ScaleMaps& m,
                    uint8_t* pixels, int pitch, const Area& picture, Area* updates)
{
    auto size = [](const Area& a) { return static_cast<int64_t>(a.W) * a.H; };
    int n = 0;
    int64_t exact = 0;  // the window pixels of the lines in the last rectangle
    // Lines that changed over the same columns are drawn together: a frame that changed
    // everywhere is one drawing, as the whole area would be.
    Area run{0, 0, 0, 0};
    auto drawRun = [&] {
        if (run.H > 0) DrawScaledArea(frame, colours, m, pixels, pitch, run);
        run.H = 0;
    };
    for (int y = picture.Y; y < picture.Y + picture.H; ++y) {
        const int x0 = std::max<int>(lines[y].From, picture.X);
        const int x1 = std::min<int>(lines[y].To, picture.X + picture.W);
        if (x1 <= x0) continue;
        const Area span{x0, y, x1 - x0, 1};
        const Area cells = WindowCellsOf(m.Box, span);
        if (cells.W <= 0 || cells.H <= 0) continue;
        if (run.H > 0 && run.X == x0 && run.W == span.W && run.Y + run.H == y) {
            ++run.H;
        } else {
            drawRun();
            run = span;
        }
        if (n > 0) {
            Area& last = updates[n - 1];
            const int left = std::min(last.X, cells.X), right = std::max(last.X + last.W, cells.X + cells.W);
            const Area joined{left, last.Y, right - left, cells.Y + cells.H - last.Y};
            // Joined only when the rows touch and the extra pixels are few enough. With a last
            // rectangle of 100 by 5 and cells of 140 by 5 below it from the same column, the
            // joined 140 by 10 holds 1400 pixels, 200 more than the 500 and 700 needed, so they
            // join.
            if (last.Y + last.H == cells.Y && size(joined) - exact - size(cells) <= RequestCostPixels) {
                last = joined;
                exact += size(cells);
                continue;
            }
        }
        updates[n++] = cells;
        exact = size(cells);
    }
    // The loop draws a run only when a different one begins, so the last is still pending here.
    drawRun();
    return n;
}

// Both edges are starts of cells and the far one is exclusive: at a box width of 640, columns 10
// to 19 give cells 20 to 39. In a picture smaller than 320x200 an area can have no cells at all.
Area WindowCellsOf(const Letterbox& b, const Area& picture)
{
    const int x0 = FirstCellOf(picture.X, b.W, PictureColumns);
    const int x1 = FirstCellOf(picture.X + picture.W, b.W, PictureColumns);
    const int y0 = FirstCellOf(picture.Y, b.H, PictureLines);
    const int y1 = FirstCellOf(picture.Y + picture.H, b.H, PictureLines);
    return {b.X + x0, b.Y + y0, x1 - x0, y1 - y0};
}

// Clips each span to the area just as DrawChangedArea does, so the sum matches the cells drawn
// there.
int64_t SpanPixels(const LineSpan* lines, const Letterbox& b, const Area& picture, int from, int to)
{
    int64_t n = 0;
    for (int y = from; y < to; ++y) {
        const int x0 = std::max<int>(lines[y].From, picture.X);
        const int x1 = std::min<int>(lines[y].To, picture.X + picture.W);
        if (x1 <= x0) continue;
        const Area cells = WindowCellsOf(b, {x0, y, x1 - x0, 1});
        n += static_cast<int64_t>(cells.W) * cells.H;
    }
    return n;
}

int BandEnd(const LineSpan* lines, const Letterbox& b, const Area& picture, int from, int64_t pixels)
{
    const int end = picture.Y + picture.H;
    int y = from;
    // Lines are added until the sum reaches the target: at 900 pixels a line, a target of 2000
    // takes three lines. Unchanged lines add nothing and are passed over. The target must be above
    // 0, or the band is empty.
    for (int64_t n = 0; y < end && n < pixels; ++y) n += SpanPixels(lines, b, picture, y, y + 1);
    return y;
}

int ChangedAreas(const uint8_t* shown, const uint8_t* now, Area* areas, LineSpan* lines)
{
    int n = 0;
    int lastLine = -2;
    for (int y = 0; y < PictureLines; ++y) {
        const uint8_t* a = shown + y * PictureColumns;
        const uint8_t* b = now + y * PictureColumns;
        if (lines != nullptr) lines[y] = {0, 0};
        if (std::memcmp(a, b, PictureColumns) == 0) continue;
        const int x0 = FirstDiffering(a, b), x1 = LastDiffering(a, b) + 1;
        if (lines != nullptr) lines[y] = {static_cast<int16_t>(x0), static_cast<int16_t>(x1)};
        Area* last = n > 0 ? &areas[n - 1] : nullptr;
        // Columns that only touch count as meeting: an area over columns 10 to 19 takes a span
        // that begins at 20. An unchanged line in between ends the area, since lastLine is the
        // last line that differed.
        const bool meets = last != nullptr && y == lastLine + 1 && x0 <= last->X + last->W && x1 >= last->X;
        if (last == nullptr || (!meets && n < MaxChangedAreas)) {
            areas[n++] = {x0, y, x1 - x0, 1};
        } else {
            const int left = std::min(last->X, x0), right = std::max(last->X + last->W, x1);
            last->X = left;
            last->W = right - left;
            // Measured from the area's top rather than raised by one, because an area that grows
            // past the limit also takes in the unchanged lines it skipped.
            last->H = y - last->Y + 1;
        }
        lastLine = y;
    }
    return n;
}
