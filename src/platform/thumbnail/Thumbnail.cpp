/*
 * Works out a thumbnail's size and brings a picture to it by averaging boxes of pixels. Start and
 * End give each target line its range of source lines, for columns and rows alike. MakeThumbnail
 * pulls rows from the reader into a BoxScaler, which adds them up until a thumbnail row's range is
 * complete and then writes the means.
 */
#include "platform/thumbnail/Thumbnail.h"

#include <algorithm>

namespace {

// The first source line that target line t covers, of `to` lines over `from`.
uint32_t Start(uint32_t t, uint32_t from, uint32_t to) { return static_cast<uint32_t>(uint64_t{t} * from / to); }
// One past its last: at least one line, so an enlarged picture repeats its lines.
uint32_t End(uint32_t t, uint32_t from, uint32_t to)
{
    return std::max(Start(t, from, to) + 1, Start(t + 1, from, to));
}

}  // namespace

ThumbnailShape ThumbnailShapeOf(const PcxInfo& picture, uint32_t size)
{
    if (picture.ShownAt43) return {size, std::max(1u, (size * 3 + 2) / 4)};
    const uint64_t w = picture.Width, h = picture.Height, longest = std::max(w, h);
    if (longest <= size) return {picture.Width, picture.Height};
    auto scaled = [&](uint64_t side) {
        // Rounds to the nearest: 1000x1 at size 100 gives (100 + 500) / 1000 = 0 for the height,
        // raised to 1.
        return static_cast<uint32_t>(std::max<uint64_t>(1, (side * size + longest / 2) / longest));
    };
    return {scaled(w), scaled(h)};
}

BoxScaler::BoxScaler(uint32_t fromWidth, uint32_t fromHeight, ThumbnailShape to)
    : FromHeight(fromHeight),
      ToWidth(to.Width),
      ToHeight(to.Height),
      ColumnStart(to.Width),
      ColumnEnd(to.Width),
      Sums(size_t{to.Width} * 3),
      Out(size_t{to.Width} * to.Height * 3)
{
    for (uint32_t x = 0; x < ToWidth; ++x) {
        ColumnStart[x] = Start(x, fromWidth, ToWidth);
        ColumnEnd[x] = End(x, fromWidth, ToWidth);
    }
}

void BoxScaler::AddRow(const uint8_t* rgb)
{
    if (ToRow == ToHeight) return;
    for (uint32_t x = 0; x < ToWidth; ++x) {
        uint32_t r = 0, g = 0, b = 0;  // at most 65536 columns of 255
        for (const uint8_t *p = rgb + 3 * ColumnStart[x], *e = rgb + 3 * ColumnEnd[x]; p < e; p += 3) {
            r += p[0];
            g += p[1];
            b += p[2];
        }
        Sums[3 * x] += r;
        Sums[3 * x + 1] += g;
        Sums[3 * x + 2] += b;
    }
    ++Row;
    // When shrinking, neighbouring ranges meet without overlap, so one set of sums is enough: 200
    // rows onto 150 finish target 0 after row 0, and target 2 after rows 2 and 3.
    if (End(ToRow, FromHeight, ToHeight) != Row) return;
    const uint32_t rows = Row - Start(ToRow, FromHeight, ToHeight);
    uint8_t* out = Out.data() + size_t{ToRow} * ToWidth * 3;
    for (uint32_t x = 0; x < ToWidth; ++x) {
        const uint64_t count = uint64_t{rows} * (ColumnEnd[x] - ColumnStart[x]);
        for (int c = 0; c < 3; ++c) out[3 * x + c] = static_cast<uint8_t>((Sums[3 * x + c] + count / 2) / count);
    }
    std::fill(Sums.begin(), Sums.end(), 0);
    // An enlarged picture: the lines of this row again.
    for (++ToRow; ToRow < ToHeight && End(ToRow, FromHeight, ToHeight) == Row; ++ToRow)
        std::copy(out, out + size_t{ToWidth} * 3, Out.data() + size_t{ToRow} * ToWidth * 3);
}

// Uses up the reader's rows, so another pass needs a new Open.
std::vector<uint8_t> MakeThumbnail(PcxReader& reader, ThumbnailShape shape)
{
    const PcxInfo& p = reader.Info();
    BoxScaler scaler(p.Width, p.Height, shape);
    std::vector<uint8_t> row(size_t{p.Width} * 3);
    for (uint32_t y = 0; y < p.Height; ++y) {
        reader.NextRow(row.data());
        scaler.AddRow(row.data());
    }
    return scaler.Pixels();
}
