// The thumbnailer's reader on every PCX layout, written here from known pixels and read back;
// ImageMagick reads the same files where it can, and files that ImageMagick and Pillow write
// themselves are read as they read them. Then the files a reader must survive.
#include "platform/thumbnail/PcxReader.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "PcxLayouts.h"
#include "platform/thumbnail/PictureFile.h"

namespace {

// Refusal is empty when the file was accepted, and only then do Info and Rgb hold anything. Rgb is
// packed three bytes per pixel, rows from the top, with no padding between them, so it can be
// compared directly with Expected or with another program's raw RGB output.
struct Decoded {
    std::string Refusal;
    PcxInfo Info;
    Bytes Rgb;
};

// Stops at a refusal, so callers check Refusal before they trust the pixels. NextRow takes no row
// number: the rows come in file order, and each call is given the place in Rgb where its row
// belongs.
Decoded Decode(const Bytes& file, size_t piece = 0, PcxLimits limits = {})
{
    MemorySource source(file.data(), file.size(), piece);
    PcxReader reader;
    Decoded d;
    d.Refusal = reader.Open(source, limits);
    if (!d.Refusal.empty()) return d;
    d.Info = reader.Info();
    // The width is widened first so that the whole product is worked out in size_t rather than in
    // 32 bits.
    d.Rgb.resize(size_t{d.Info.Width} * d.Info.Height * 3);
    for (uint32_t y = 0; y < d.Info.Height; ++y) reader.NextRow(d.Rgb.data() + size_t{y} * d.Info.Width * 3);
    return d;
}

// 16 colours no card starts with, so a default palette used by mistake shows.
Bytes HeaderPalette()
{
    // Multiplying by an odd number modulo 256 keeps all 48 bytes different, so a swapped entry or
    // colour part shows too. Entry 0 is 11, 48, 85 and not black.
    Bytes p(48);
    for (int i = 0; i < 48; ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
    return p;
}

// Bit 0 of the index adds blue, bit 1 green and bit 2 red, 170 each; bit 3 adds 85 to all three
// parts. Index 6 breaks the pattern: brown (170, 85, 0) instead of dark yellow.
constexpr uint8_t Ega[16][3] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
// These are entries 0, 11, 13 and 15 of the Ega table.
constexpr uint8_t Cga[4][3] = {{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}};

// Says where a case's colours come from. It decides both which palettes the test writes into the
// file and how Expected turns an index into RGB, so the two stay in step.
enum class Colours { Header, NoHeader, Mono, End, Grey, Rgb };
// ImageMagick shows a monochrome file's set bits black, and reads no grey file without a
// palette: Pillow reads those.
enum Oracle { None, Magick, Pillow };

// Fields a case leaves out of Layout keep PcxLayout's defaults: 8 bits, one plane, version 5,
// run-length coded, even rows.
struct LayoutCase {
    const char* What;
    PcxLayout Layout;
    int Width, Height;
    Colours Palette;
    Oracle Other;  // another program that reads the same pixels from the file
};

// Other tests pick entries by position: 3 is EGA with 4 planes and 10 is 256 colours, so new cases
// belong at the end. ExtraPadding of -1 suits only a row with an odd number of bytes: at width 5
// the row is padded to 6 and brought back to 5, while at an even width it would cut off a pixel.
const LayoutCase LayoutCases[] = {
    {"monochrome, odd width", {.Bits = 1, .Planes = 1}, 13, 5, Colours::Mono, Pillow},
    {"4 colours in 2 planes", {.Bits = 1, .Planes = 2}, 17, 4, Colours::Header, Magick},
    {"8 colours in 3 planes", {.Bits = 1, .Planes = 3}, 9, 6, Colours::Header, Magick},
    {"EGA, 16 colours in 4 planes", {.Bits = 1, .Planes = 4}, 37, 9, Colours::Header, Magick},
    {"EGA without a palette: the card's colours", {.Bits = 1, .Planes = 4}, 21, 3, Colours::NoHeader, None},
    {"version 3 has no palette whatever its header holds",
     {.Bits = 1, .Planes = 4, .Version = 3},
     8,
     2,
     Colours::NoHeader,
     None},
    {"CGA, 2 bits", {.Bits = 2, .Planes = 1}, 11, 7, Colours::Header, Magick},
    {"CGA without a palette: the card's colours", {.Bits = 2, .Planes = 1}, 6, 2, Colours::NoHeader, None},
    {"16 colours in 2 planes of 2 bits", {.Bits = 2, .Planes = 2}, 10, 3, Colours::Header, None},
    {"16 colours packed, 4 bits", {.Bits = 4, .Planes = 1}, 15, 4, Colours::Header, Magick},
    {"256 colours", {}, 40, 30, Colours::End, Magick},
    {"256 grey levels without a palette", {}, 40, 30, Colours::Grey, Pillow},
    {"24 bits", {.Bits = 8, .Planes = 3}, 33, 7, Colours::Rgb, Magick},
    {"32 bits: alpha left out", {.Bits = 8, .Planes = 4}, 6, 5, Colours::Rgb, None},
    {"not coded, 256 colours", {.Encoded = false}, 7, 3, Colours::End, Magick},
    {"not coded, 16 colours", {.Bits = 1, .Planes = 4, .Encoded = false}, 12, 3, Colours::Header, Magick},
    {"runs across rows", {.RunsAcrossRows = true}, 9, 12, Colours::End, Magick},
    {"24 bits, runs across planes and rows",
     {.Bits = 8, .Planes = 3, .RunsAcrossRows = true},
     5,
     8,
     Colours::Rgb,
     Magick},
    {"odd row length, as some writers make it", {.ExtraPadding = -1}, 5, 3, Colours::End, Magick},
    {"rows padded past the even length", {.Bits = 1, .Planes = 4, .ExtraPadding = 3}, 10, 4, Colours::Header, Magick},
    {"320x200: the 6-bit DAC's colours", {}, 320, 200, Colours::End, None},
    {"320x200 in 24 bits: as they are", {.Bits = 8, .Planes = 3}, 320, 200, Colours::Rgb, Magick},
};

// Values with every colour of the layout, in runs and not.
Bytes Values(const LayoutCase& c)
{
    // An index can take 2 to the power of all its bits: 1 bit in 4 planes gives 16. The RGB cases
    // need their own branch, since 8 bits in 4 planes would shift by 32, which is undefined for a
    // 32-bit unsigned.
    const unsigned colours = c.Palette == Colours::Rgb ? 256 : 1u << (c.Layout.Bits * c.Layout.Planes);
    const int per = c.Palette == Colours::Rgb ? 3 : 1;
    Bytes v(static_cast<size_t>(c.Width) * c.Height * per);
    // In row 0 only x / 3 * 5 counts, so values come in threes: 0 0 0 5 5 5. Further down x * y
    // breaks these up, and with 256 values row 1 starts 3 4 5 11. The k * 101 term keeps red,
    // green and blue apart, so exchanged planes are noticed.
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            for (int k = 0; k < per; ++k)
                v[(static_cast<size_t>(y) * c.Width + x) * per + k] =
                    static_cast<uint8_t>((x / 3 * 5 + y * 3 + x * y + k * 101) % colours);
    return v;
}

// Works out the RGB bytes from the values and palettes alone, without the reader. RGB values come
// back as they are, also for 4 planes, because the fourth is filler that never was in the values.
Bytes Expected(const LayoutCase& c, const Bytes& values, const Bytes& headerPalette, const Bytes& endPalette)
{
    if (c.Palette == Colours::Rgb) return values;
    Bytes rgb;
    for (const uint8_t i : values)
        for (int k = 0; k < 3; ++k) {
            uint8_t v = 0;
            switch (c.Palette) {
                case Colours::Header:
                    v = headerPalette[i * 3 + k];
                    break;
                case Colours::NoHeader:
                    v = c.Layout.Bits == 2 ? Cga[i][k] : Ega[i][k];
                    break;
                case Colours::Mono:
                    // A set bit is white here, which is why the monochrome case is compared with
                    // Pillow.
                    v = i != 0 ? 255 : 0;
                    break;
                case Colours::End:
                    v = endPalette[i * 3 + k];
                    break;
                // Only Grey gets here, as Rgb returned at the top: the index itself is each of the
                // three parts.
                default:
                    v = i;
            }
            // A 6-bit DAC keeps the top six bits of a part. The top two are repeated in the low
            // two so that full scale stays full: 255 gives 255, and 129 gives 128 | 2 = 130. RGB
            // pictures of this size returned earlier and are not rounded.
            if (c.Width == 320 && c.Height == 200) v = static_cast<uint8_t>((v & 0xFC) | v >> 6);
            rgb.push_back(v);
        }
    return rgb;
}

// True only when the command exits with 0. The redirection is added to the end of the text, so in
// a pipeline it covers the last command alone, and the result is that command's too.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
// Finding a program called convert is not enough; its version text must name ImageMagick.
bool HaveImageMagick() { return Shell("convert -version | grep -q ImageMagick"); }
// A python with Pillow, or empty.
std::string FindPillow()
{
    // The python3 found first on the PATH may lack Pillow while the system's own has it, so both
    // are tried by importing it.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (Shell(std::string(python) + " -c 'import PIL.Image'")) return python;
    return "";
}

class InTempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "pcxthumb-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern holds the real path afterwards. If it
        // fails, Dir stays empty and the test body does not run.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(Dir); }
    std::string At(const std::string& name) const { return (Dir / name).string(); }
    std::filesystem::path Dir;
};

using PcxLayouts = InTempDir;

TEST_F(PcxLayouts, EachDecodesToThePixelsItWasWrittenFrom)
{
    const bool magick = HaveImageMagick();
    const std::string pillow = FindPillow();
    for (const LayoutCase& c : LayoutCases) {
        SCOPED_TRACE(c.What);
        const Bytes values = Values(c);
        // The version 3 case gets a real header palette although Expected uses the card's colours
        // for it, so a reader that used that palette would fail.
        const Bytes header = c.Palette == Colours::Header || c.Layout.Version == 3 ? HeaderPalette() : Bytes{};
        const Bytes end = c.Palette == Colours::End ? RampPalette() : Bytes{};
        const Bytes file = LayoutFile(c.Layout, c.Width, c.Height, values, header, end);
        const Decoded d = Decode(file);
        ASSERT_EQ(d.Refusal, "");
        ASSERT_EQ(d.Info.Width, static_cast<uint32_t>(c.Width));
        ASSERT_EQ(d.Info.Height, static_cast<uint32_t>(c.Height));
        EXPECT_EQ(d.Info.ShownAt43, c.Width == 320 && c.Height == 200);
        const Bytes want = Expected(c, values, header, end);
        ASSERT_EQ(d.Rgb.size(), want.size());
        // i counts bytes, three to a pixel. At width 13, byte 100 is in pixel 33: column 7, row 2,
        // part 1.
        for (size_t i = 0; i < want.size(); ++i)
            ASSERT_EQ(d.Rgb[i], want[i]) << "pixel " << i / 3 % c.Width << "," << i / 3 / c.Width << " part " << i % 3;
        // Without the other program only this second comparison is left out; the check against the
        // known pixels has already been made.
        if (c.Other == None || (c.Other == Magick && !magick) || (c.Other == Pillow && pillow.empty())) continue;
        WriteBytes(At("l.pcx"), file);
        const std::string read = c.Other == Magick
                                     ? "convert " + At("l.pcx") + " -depth 8 rgb:" + At("l.rgb")
                                     : pillow +
                                           " -c 'import sys; from PIL import Image; open(sys.argv[2], \"wb\")"
                                           ".write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' " +
                                           At("l.pcx") + " " + At("l.rgb");
        ASSERT_TRUE(Shell(read)) << "the other program cannot read it";
        EXPECT_TRUE(ReadBytes(At("l.rgb")) == d.Rgb) << "the other program reads other pixels";
    }
}

// What other programs write, read as those programs read it back.
TEST_F(PcxLayouts, FilesOtherProgramsWriteReadAsTheyReadThem)
{
    const std::string pillow = FindPillow();
    if (!HaveImageMagick() || pillow.empty()) GTEST_SKIP() << "no ImageMagick or no Pillow";
    // The shell quote opened here is left open: each Pillow writer adds its own conversion and
    // closes it.
    const std::string save = pillow + " -c 'import sys; from PIL import Image; Image.open(sys.argv[1])";
    const struct {
        const char* What;
        // The command without its output path, which is appended when it runs. The ImageMagick
        // commands therefore end in "pcx:" with no space, so that the prefix joins the path and
        // sets the format.
        std::string Write;
    } writers[] = {
        {"ImageMagick, 24 bits", "convert -size 71x43 gradient:red-blue -type truecolor pcx:"},
        {"ImageMagick, 16 colours", "convert -size 64x40 plasma:fractal -seed 3 -colors 16 -type palette pcx:"},
        {"ImageMagick, 256 colours", "convert -size 97x61 plasma:fractal -seed 5 -colors 200 -type palette pcx:"},
        {"Pillow, 24 bits", save + ".convert(\"RGB\").save(sys.argv[2], \"PCX\")' SOURCE "},
        {"Pillow, 256 colours", save + ".convert(\"RGB\").quantize(77).save(sys.argv[2], \"PCX\")' SOURCE "},
        {"Pillow, grey", save + ".convert(\"L\").save(sys.argv[2], \"PCX\")' SOURCE "},
        {"Pillow, monochrome", save + ".convert(\"1\").save(sys.argv[2], \"PCX\")' SOURCE "},
    };
    ASSERT_TRUE(Shell("convert -size 53x38 plasma:fractal -seed 9 " + At("source.png")));
    for (const auto& w : writers) {
        SCOPED_TRACE(w.What);
        std::string write = w.Write;
        // The SOURCE placeholder also tells the two kinds of writer apart, and so which program
        // reads the file back.
        const size_t source = write.find("SOURCE");
        const bool byPillow = source != std::string::npos;
        if (byPillow) write.replace(source, 6, At("source.png"));
        ASSERT_TRUE(Shell(write + At("w.pcx"))) << "cannot write the picture";
        const std::string read = byPillow ? pillow +
                                                " -c 'import sys; from PIL import Image; open(sys.argv[2], \"wb\")"
                                                ".write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' "
                                          : "convert -depth 8 ";
        ASSERT_TRUE(Shell(read + At("w.pcx") + (byPillow ? " " : " rgb:") + At("w.rgb")));
        const Decoded d = Decode(ReadBytes(At("w.pcx")));
        ASSERT_EQ(d.Refusal, "");
        EXPECT_TRUE(ReadBytes(At("w.rgb")) == d.Rgb) << "other pixels than the writer reads";
    }
}

TEST(PcxReader, PiecesOfAnySizeGiveTheSamePicture)
{
    // Six bytes in each of 4 planes over 9 rows make 216 bytes before coding, and at most twice
    // that after. With the 128 header bytes this stays below 1000, so the last piece size is
    // larger than the whole file.
    const LayoutCase& c = LayoutCases[3];
    const Bytes file = LayoutFile(c.Layout, c.Width, c.Height, Values(c), HeaderPalette());
    const Bytes whole = Decode(file).Rgb;
    for (const size_t piece : {1, 2, 3, 7, 64, 1000}) EXPECT_TRUE(Decode(file, piece).Rgb == whole) << piece;
}

// A header with these bytes changed, and whether a picture is read from it.
struct HeaderCase {
    const char* What;
    // Pairs of file offset and new byte. Sixteen-bit fields have their low byte first: left at 4,
    // top at 6, right at 8, bottom at 10, row length at 66.
    std::vector<std::pair<int, uint8_t>> Bytes;
    bool Read;
};

// The changes apply to an 8x4 picture, whose right edge is 7 and bottom edge 3. The one-column
// case has just 65535 pixels, but its rows would take 65535 * 65535 bytes, about 4 GB, so a limit
// on pixels alone does not cover it. In the last case both edges move by the same amount, 0xF000
// to 0xF007, and the width is still 8.
const HeaderCase HeaderCases[] = {
    {"the file as written", {}, true},
    {"another maker", {{0, 0}}, false},
    {"version 1", {{1, 1}}, false},
    {"version 6", {{1, 6}}, false},
    {"version 0, the first", {{1, 0}}, true},
    {"coding 2", {{2, 2}}, false},
    {"3 bits", {{3, 3}}, false},
    {"16 bits", {{3, 16}}, false},
    {"8 bits in 2 planes", {{65, 2}}, false},
    {"8 bits in 5 planes", {{65, 5}}, false},
    {"no planes", {{65, 0}}, false},
    {"ends left of where it begins", {{4, 9}}, false},
    {"ends above where it begins", {{6, 9}}, false},
    {"rows shorter than the width", {{66, 7}}, false},
    {"no row length", {{66, 0}}, false},
    {"65535x65535, past the limit", {{8, 0xFE}, {9, 0xFF}, {10, 0xFE}, {11, 0xFF}}, false},
    {"a row of 65535 bytes for a column of 65535",
     {{8, 0}, {9, 0}, {10, 0xFE}, {11, 0xFF}, {66, 0xFF}, {67, 0xFF}},
     false},
    {"starting far from 0: only the size counts", {{5, 0xF0}, {9, 0xF0}, {7, 0x80}, {11, 0x80}}, true},
};

TEST(PcxReader, HeadersThatLieAreRefusedBeforeAnythingIsAllocated)
{
    const Bytes good = LayoutFile({}, 8, 4, Bytes(32, 3), {}, RampPalette());
    for (const HeaderCase& c : HeaderCases) {
        Bytes file = good;
        for (const auto& [at, v] : c.Bytes) file[at] = v;
        const Decoded d = Decode(file);
        EXPECT_EQ(d.Refusal.empty(), c.Read) << c.What << ": " << d.Refusal;
    }
    // One byte less than the 128 of a full header.
    EXPECT_NE(Decode(Bytes(good.begin(), good.begin() + 127)).Refusal, "") << "a file shorter than a header";
    PcxLimits small;
    small.MaxPixels = 31;
    EXPECT_NE(Decode(good, 0, small).Refusal, "") << "32 pixels past a limit of 31";
}

// Counts how far the reader reads.
class CountingSource : public MemorySource {
public:
    using MemorySource::MemorySource;
    size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) override
    {
        // Counts the bytes delivered, not those asked for, so a request reaching past the end adds
        // only what was there. Taking the maximum keeps an earlier far read from being hidden by a
        // later near one.
        const size_t got = MemorySource::ReadAt(offset, to, n);
        Furthest = std::max<uint64_t>(Furthest, offset + got);
        return got;
    }
    uint64_t Furthest = 0;
};

TEST(PcxReader, ARunDryFileGivesZerosAndALongOneIsNotReadToItsEnd)
{
    // Cut in the middle of its rows: the rows up to there, zeros after.
    const LayoutCase& c = LayoutCases[10];
    const Bytes values = Values(c);
    Bytes file = LayoutFile(c.Layout, c.Width, c.Height, values, {}, RampPalette());
    // Row 0 codes to 27 bytes: thirteen runs of three and a single value. In later rows no two
    // neighbours are equal, so each takes at least 40. The 600 bytes left thus hold 15 whole rows
    // at most, and the last five of the 30 must be zeros.
    file.resize(128 + 40 * 15);  // more than 15 rows' worth of coded bytes, no palette
    const Decoded cut = Decode(file);
    ASSERT_EQ(cut.Refusal, "");
    for (int x = 0; x < c.Width; ++x) ASSERT_EQ(cut.Rgb[3 * x], values[x]) << "grey levels now, first row";
    EXPECT_TRUE(std::all_of(cut.Rgb.end() - 3 * c.Width * 5, cut.Rgb.end(), [](uint8_t v) { return v == 0; }));

    // A 2x2 picture, then a megabyte of runs of 0: no pixel, and read no further than four
    // pixels can take.
    Bytes endless = LayoutFile({}, 2, 2, Bytes(4, 0));
    // Keeps just the header, which still promises 2x2 pixels.
    endless.resize(128);
    // 0xC0 is a run with a count of 0. Its value 0x55 is not zero, so a reader that gave out even
    // one pixel for it would show.
    for (int i = 0; i < 1 << 19; ++i) endless.insert(endless.end(), {0xC0, 0x55});
    CountingSource source(endless.data(), endless.size());
    PcxReader reader;
    ASSERT_EQ(reader.Open(source), "");
    source.Furthest = 0;  // past the palette's place, which it looked at
    for (int y = 0; y < 2; ++y) {
        uint8_t rgb[6];
        reader.NextRow(rgb);
        EXPECT_TRUE(std::all_of(rgb, rgb + 6, [](uint8_t v) { return v == 0; })) << "a run of 0 gave a pixel";
    }
    // A coded pixel takes at most two bytes, a count and a value, so four pixels end by byte 136.
    EXPECT_LE(source.Furthest, 128u + 2 * 2 * 2);
}

TEST_F(InTempDir, OnlyARegularFileIsOpened)
{
    ASSERT_EQ(mkfifo(At("fifo.pcx").c_str(), 0600), 0);
    std::filesystem::create_directory(At("folder.pcx"));
    // Parentheses make this 200 bytes of value 10; braces would make two bytes. It is no real
    // picture, as only the kind of file matters to this test.
    WriteBytes(At("file.pcx"), Bytes(200, 10));
    const struct {
        std::string Path;
        bool Opens;
    } cases[] = {
        {At("file.pcx"), true},    {At("fifo.pcx"), false},    {"/dev/zero", false},
        {At("folder.pcx"), false}, {At("missing.pcx"), false},
    };
    for (const auto& c : cases) {
        PictureFile f;
        const std::string why = f.Open(c.Path.c_str());  // a FIFO without a writer must not wait for one
        EXPECT_EQ(why.empty(), c.Opens) << c.Path << ": " << why;
        if (c.Opens) {
            EXPECT_EQ(f.Size(), 200u);
        }
    }
}

}  // namespace
