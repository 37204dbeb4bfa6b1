// PCX pictures: sizes, header refusals, the decoding rules and the palette, on real files.
#include "image/PcxImage.h"

#include <algorithm>
#include <regex>
#include <sys/stat.h>

#include "PcxFiles.h"
#include "image/ReadBuffer.h"
#include "platform/Dos.h"
#include "platform/PcModel.h"

namespace {

// Builds PCX files byte by byte, reads them with ReadPcxSize and LoadPcx, and compares pixels,
// palette, codes and reports with values worked out here. Most tests write PHOTO.pcx and call
// Load, which runs LoadPcx under TestRunUntilEnd so that a fatal end becomes a code: -1 for a
// normal return, 1 for a refused picture, otherwise the number of the file or run-time error. The
// simulated PC is shared state, so the loops that load pictures call TestReset between cases, and
// those that read a report repeat the console's start-up steps too.
constexpr std::size_t Guard = 64;

// Flattens the DAC into the order of a file's palette, so the two compare directly: byte 5 is
// component 2 of entry 1.
Bytes DacPalette()
{
    Bytes p(768);
    for (int i = 0; i < 768; ++i) p[i] = Dac().Palette[i / 3][i % 3];
    return p;
}

// What the DAC should hold after loading this palette: levels of 8 bits cut to 6, so 255 becomes
// 63 and 3 becomes 0.
Bytes Shifted(const Bytes& palette)
{
    Bytes p(palette);
    for (uint8_t& b : p) b = static_cast<uint8_t>(b >> 2);
    return p;
}

// The address is matched by form alone, since its value is not under test. The whole output must
// match, so any other text printed before or after the message fails as well.
bool IsRunTimeError(const std::string& out, int n)
{
    return std::regex_match(out,
                            std::regex("Runtime error " + std::to_string(n) + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"));
}

class PcxTest : public InTempDir {
protected:
    // Code is -1 when LoadPcx returned. Pixels still hold 0xEE wherever nothing was stored, which
    // lets the refusal tests prove that the destination was left alone.
    struct Loaded {
        int Code;
        Bytes Pixels;
        bool GuardIntact;
    };

    // LoadPcx into a destination of destSize bytes followed by guard bytes it must not touch.
    static Loaded Load(uint32_t destSize, const std::string& name = "PHOTO")
    {
        Bytes dest(destSize + Guard, 0xEE);
        const int code = TestRunUntilEnd([&] { LoadPcx(dest.data(), destSize, Name(name)); });
        // Must be looked at before the resize below cuts the guard bytes off.
        const bool intact = std::all_of(dest.begin() + destSize, dest.end(), [](uint8_t b) { return b == 0xEE; });
        dest.resize(destSize);
        return {code, dest, intact};
    }

    static Bytes Pattern(std::size_t n)
    {
        // Neighbours differ by 7, or by 20 where a stretch of 320 begins, so a pixel lost or
        // doubled shows in all that follows.
        Bytes px(n);
        for (std::size_t i = 0; i < n; ++i) px[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
        return px;
    }
};

TEST_F(PcxTest, StandardPictureNamedWithoutExtension)
{
    const Bytes pixels = Pattern(64000);
    // The marker byte before the palette is never looked at.
    WriteBytes("PHOTO.pcx", PcxFile({}, Encode(320, 200, pixels), RampPalette(), 99));
    const ShortString name = Cp850("PHOTO");
    // Taken before the first read, so the comparison at the end covers both calls.
    const int32_t freeBefore = HeapFreeBytes();

    uint16_t width = 0, height = 0;
    uint8_t bits = 0;
    ReadPcxSize(name, width, height, bits);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_EQ(bits, 8);
    // SourceFile is shared by the reading functions; its handle must be 0 again before LoadPcx
    // opens the file a second time.
    EXPECT_EQ(SourceFile.Handle, 0);

    Bytes dest(64000);
    LoadPcx(dest.data(), 64000, name);
    EXPECT_EQ(dest, pixels);
    EXPECT_EQ(DacPalette(), Shifted(RampPalette()));
    // The extension needed for the open must not appear in the caller's name.
    EXPECT_EQ(Text(name), "PHOTO");
    EXPECT_EQ(SourceFile.Handle, 0);
    EXPECT_EQ(HeapFreeBytes(), freeBefore) << "the reader's buffer is released";
}

TEST_F(PcxTest, ReadPcxSizeReportsWhatTheHeaderSays)
{
    struct Case {
        const char* What;
        PcxFields Fields;
        uint16_t Width, Height;
        uint8_t Bits;
    };
    // Bits are the product of bits per pixel and planes, kept in 8 bits: 8 * 33 = 264 becomes 8. A
    // header that is not acceptable gives size 0 but still reports its bits, as with 24. Sizes are
    // the maximum plus 1 in 16 bits, so 65535 becomes 0. Unlike LoadPcx, this function does not
    // refuse 257x257 or other unusual sizes.
    const Case cases[] = {
        {"standard", {}, 320, 200, 8},
        {"24 bits in 3 planes", {.NPlanes = 3}, 0, 0, 24},
        {"4 bits in 2 planes", {.BitsPerPixel = 4, .NPlanes = 2}, 320, 200, 8},
        {"8 bits in 33 planes wraps to 8", {.NPlanes = 33}, 320, 200, 8},
        {"not Zsoft", {.Manufacturer = 9}, 0, 0, 8},
        {"version 2", {.Version = 2}, 0, 0, 8},
        {"version 6", {.Version = 6}, 0, 0, 8},
        {"not run-length", {.Encoding = 0}, 0, 0, 8},
        {"no size test", {.Xmax = 256, .Ymax = 256}, 257, 257, 8},
        {"16-bit results", {.Xmax = 65535, .Ymax = 65535}, 0, 0, 8},
    };
    for (const Case& c : cases) {
        // The file is the bare header of 128 bytes, so asking for the size must not touch pixel
        // data or palette.
        WriteBytes("PHOTO.pcx", HeaderBytes(c.Fields));
        // No case expects 1, so a result that is never written fails.
        uint16_t width = 1, height = 1;
        uint8_t bits = 1;
        ReadPcxSize(Cp850("PHOTO"), width, height, bits);
        EXPECT_EQ(width, c.Width) << c.What;
        EXPECT_EQ(height, c.Height) << c.What;
        EXPECT_EQ(bits, c.Bits) << c.What;
        EXPECT_EQ(SourceFile.Handle, 0) << c.What;
    }
}

TEST_F(PcxTest, DecodingRules)
{
    struct Case {
        const char* What;
        PcxFields Fields;
        Bytes Data, Pixels;
    };
    // Expected pixels for the longest run: the byte 255 is 192 + 63, so 63 zeros are followed by
    // the literal 9.
    Bytes zeros63(63, 0);
    zeros63.push_back(9);
    // A byte of 192 or more is a count in its low six bits, and the next byte is the value. 0xCA
    // means 10: begun in column 2 of 4 it stores two 7s, the other 8 are dropped, and the next row
    // starts with the next byte, 5. Rows are decoded to an even length, so for width 3 the run
    // 0xC4 fills three pixels and the padding, and of 6, 7, 8, 9 the 9 is dropped.
    const Case cases[] = {
        {"literal bytes", {.Xmax = 3, .Ymax = 1}, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a run of 10 begun 2 before the row end loses 8",
         {.Xmax = 3, .Ymax = 1},
         {1, 2, 0xCA, 7, 5, 6, 7, 8},
         {1, 2, 7, 7, 5, 6, 7, 8}},
        {"a run longer than the row", {.Xmax = 3, .Ymax = 1}, {0xC6, 9, 1, 2, 3, 4}, {9, 9, 9, 9, 1, 2, 3, 4}},
        {"count 0 writes nothing but takes its value", {.Xmax = 3, .Ymax = 0}, {192, 77, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"count 1", {.Xmax = 3, .Ymax = 0}, {193, 77, 1, 2, 3}, {77, 1, 2, 3}},
        {"count 63 of 0", {.Xmax = 63, .Ymax = 0}, {255, 0, 9}, zeros63},
        {"values of 192 and more come as runs", {.Xmax = 1, .Ymax = 0}, {193, 200, 193, 255}, {200, 255}},
        {"odd width: the row's last decoded byte is dropped",
         {.Xmax = 2, .Ymax = 1},
         {1, 2, 3, 99, 4, 5, 6, 99},
         {1, 2, 3, 4, 5, 6}},
        {"odd width: a run reaching the even length",
         {.Xmax = 2, .Ymax = 1},
         {0xC4, 5, 6, 7, 8, 9},
         {5, 5, 5, 6, 7, 8}},
        {"4 bits in 2 planes decode as bytes",
         {.BitsPerPixel = 4, .Xmax = 1, .Ymax = 0, .NPlanes = 2},
         {0x12, 0x34},
         {0x12, 0x34}},
        // The data stop early: the marker byte, which lies before the reader's limit, is
        // taken as a pixel, and what is missing after it is 0.
        {"data ending early", {.Xmax = 3, .Ymax = 2}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 12, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TestReset();
        WriteBytes("PHOTO.pcx", PcxFile(c.Fields, c.Data));
        // The destination has exactly the picture's size, so a store for padding or for the
        // surplus of a run would hit the guard bytes.
        const Loaded r = Load(static_cast<uint32_t>(c.Pixels.size()));
        EXPECT_EQ(r.Code, -1) << c.What;
        EXPECT_EQ(r.Pixels, c.Pixels) << c.What;
        EXPECT_TRUE(r.GuardIntact) << c.What;
        EXPECT_EQ(DacPalette(), Shifted(RampPalette())) << c.What;
    }
}

TEST_F(PcxTest, OddWidth321Decodes322BytesAndKeeps321)
{
    Bytes data, pixels;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 322; ++i) {
            // Column 321 is the padding byte. Picture values stay below 150, so a 191 that slips
            // into the result is seen at once, and being below 192 it is still a literal.
            const uint8_t v = i == 321 ? 191 : static_cast<uint8_t>((i + row * 50) % 150);
            data.push_back(v);
            if (i < 321) pixels.push_back(v);
        }
    WriteBytes("PHOTO.pcx", PcxFile({.Xmax = 320, .Ymax = 1}, data));
    // Two rows of 321 pixels, without their padding.
    const Loaded r = Load(642);
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(r.Pixels, pixels);
    EXPECT_TRUE(r.GuardIntact);
}

TEST_F(PcxTest, TheLongestRowMayEndInTheLongestRun)
{
    // 65536 pixels in one row, the last one from a run of 63 begun there: the run's stores
    // reach furthest behind the row.
    Bytes data, pixels;
    // Values stop at 190, so each byte is a literal and the row reaches its last column with one
    // pixel to go.
    for (int i = 0; i < 65535; ++i) data.push_back(static_cast<uint8_t>(i % 191));
    pixels = data;
    // 0xFF with 42 is a run of 63 of which one pixel is wanted; the other 62 would fall into the
    // 64 guard bytes if stored directly behind the row. The run of 43 is spare data that must not
    // show up in the picture.
    data.insert(data.end(), {0xFF, 42, 0xC1, 43});
    pixels.push_back(42);
    WriteBytes("PHOTO.pcx", PcxFile({.Xmax = 65535, .Ymax = 0}, data));
    const Loaded r = Load(65536);
    EXPECT_EQ(r.Code, -1);
    EXPECT_TRUE(r.Pixels == pixels);
    EXPECT_TRUE(r.GuardIntact);
}

TEST_F(PcxTest, PaletteBytesLoseTheirLowTwoBits)
{
    Bytes palette = RampPalette();
    // 255 and 254 both become 63, while 4 becomes 1 and 3 becomes 0: the low bits are cut off, not
    // rounded.
    palette[0] = 255;
    palette[1] = 254;
    palette[2] = 4;
    palette[3] = 3;
    WriteBytes("PHOTO.pcx", PcxFile({.Xmax = 1, .Ymax = 0}, {1, 2}, palette));
    EXPECT_EQ(Load(2).Code, -1);
    EXPECT_EQ(Dac().Palette[0][0], 63);
    EXPECT_EQ(Dac().Palette[0][1], 63);
    EXPECT_EQ(Dac().Palette[0][2], 1);
    EXPECT_EQ(Dac().Palette[1][0], 0);
    EXPECT_EQ(DacPalette(), Shifted(palette));
}

TEST_F(PcxTest, PaletteIsWhatFollowsTheReadersLastPiece)
{
    // Data longer than the picture needs: with room for the whole file the reader's only
    // piece runs to the limit and the palette is the file's last 768 bytes; with 300 bytes
    // of memory it is what follows the first piece.
    Bytes data = {5, 6};
    // The picture needs only 2 of these 702 bytes. The file has 128 + 702 + 1 + 768 = 1599 bytes,
    // with its real palette starting at 831.
    for (int i = 0; i < 700; ++i) data.push_back(static_cast<uint8_t>(100 + i % 90));
    const Bytes file = PcxFile({.Xmax = 1, .Ymax = 0}, data);
    WriteBytes("PHOTO.pcx", file);

    Loaded r = Load(2);
    EXPECT_EQ(r.Pixels, (Bytes{5, 6}));
    EXPECT_EQ(DacPalette(), Shifted(RampPalette()));

    // With 300 bytes to be had, the first piece covers 128 to 427 and already holds both pixels,
    // so no second piece is read.
    TestSetFreeMemory(300);
    r = Load(2);
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(r.Pixels, (Bytes{5, 6}));
    // Bytes 428 to 1195: the rest of the data, the marker and the start of the real palette. The
    // test fixes this result so that a change in how the reader fills its buffer is noticed.
    EXPECT_EQ(DacPalette(), Shifted(Bytes(file.begin() + 128 + 300, file.begin() + 128 + 300 + 768)));
}

TEST_F(PcxTest, SmallReaderBufferStillEndsAtThePalette)
{
    // Pieces of 256 bytes over some 60 KB of data: the eager fill leaves the file at the
    // palette whatever piece the last row ends in.
    const Bytes pixels = Pattern(64000);
    WriteBytes("PHOTO.pcx", PcxFile({}, Encode(320, 200, pixels)));
    // Pieces this small also let a count and its value fall into different pieces, and the decoder
    // must carry the run across.
    TestSetFreeMemory(256);
    const Loaded r = Load(64000);
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(r.Pixels, pixels);
    EXPECT_EQ(DacPalette(), Shifted(RampPalette()));
}

TEST_F(PcxTest, RefusedHeadersAndSizesThatDoNotFit)
{
    // The report names the file with its extension although Load passes PHOTO.
    const ShortString action = Cp850("l'affichage de l'image PCX 'PHOTO.pcx'");
    const ShortString zsoft = Cp850("Cette image n'est pas au format Zsoft Paintbrush (.pcx)");
    const ShortString size = Cp850("L'image doit avoir une taille de 320x200 ou 256x256 pixels");
    const ShortString version = Cp850("Version de l'image non supportée (demandée : 3.0)");
    struct Case {
        const char* What;
        PcxFields Fields;
        uint32_t DestSize;
        ShortString Message;
    };
    // The first rows fix the order of the checks: with several fields wrong the maker is reported
    // first, and the version comes before the compression. 258x258 needs 66564 bytes and has 1 <<
    // 20, so the size rule itself refuses it. 320x200 into 63999 bytes and 65536x2 into 131071 are
    // each one byte short, and the latter must not pass through a product cut to 16 bits.
    const Case cases[] = {
        {"not Zsoft, whatever else", {.Manufacturer = 0, .Version = 2, .Encoding = 0, .NPlanes = 3}, 64000, zsoft},
        {"version 2", {.Version = 2, .Encoding = 0}, 64000, version},
        // Every other field right: the version alone refuses, above 5 as below.
        {"version 6 by itself", {.Version = 6}, 64000, version},
        {"version 4 by itself", {.Version = 4}, 64000, version},
        {"version 255 by itself", {.Version = 255}, 64000, version},
        {"not run-length", {.Encoding = 2}, 64000, Cp850("Compression inconnu")},
        {"24 bits", {.NPlanes = 3}, 64000, Cp850("Une image en 8 bits/pixel est demandée")},
        {"258x258", {.Xmax = 257, .Ymax = 257}, 1 << 20, size},
        // What the size test lets through but the destination cannot hold.
        {"257x257 into 64000 bytes", {.Xmax = 256, .Ymax = 256}, 64000, size},
        {"256x256 into 64000 bytes", {.Xmax = 255, .Ymax = 255}, 64000, size},
        {"320x200 into 63999 bytes", {}, 63999, size},
        {"65536x1", {.Xmax = 65535, .Ymax = 0}, 64000, size},
        {"1x65536", {.Xmax = 0, .Ymax = 65535}, 64000, size},
        {"65536x2", {.Xmax = 65535, .Ymax = 1}, 131071, size},
    };
    for (const Case& c : cases) {
        // The fixture's SetUp runs once a test, so the loop repeats its steps; ReportRows reads
        // from the top of the screen and must find this case's rows alone.
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
        WriteBytes("PHOTO.pcx", PcxFile(c.Fields, Bytes(2000, 1)));
        const Loaded r = Load(c.DestSize);
        EXPECT_EQ(r.Code, 1) << c.What;
        EXPECT_EQ(ReportRows(), Report(action, c.Message)) << c.What;
        // Refusal has to come before the first store, so the whole destination still holds the
        // fill.
        EXPECT_TRUE(std::all_of(r.Pixels.begin(), r.Pixels.end(), [](uint8_t b) { return b == 0xEE; }))
            << c.What << ": nothing written";
        EXPECT_TRUE(r.GuardIntact) << c.What;
    }
}

TEST_F(PcxTest, LargestSizesDecodeWithoutWrapping)
{
    // Width and height are Xmax + 1 and Ymax + 1 in 32 bits: 65535 means 65536, never 0.
    struct Case {
        const char* What;
        int Width, Height;
    };
    // In 16 bits a width or height of 65536 would be 0 and the picture would come out empty. Odd
    // widths are decoded one byte longer than they are kept: 65535 as 65536, and 1 as 2, which
    // here doubles the decoded data to 131072 bytes for 65536 pixels.
    const Case cases[] = {
        {"257x257, the largest square", 257, 257},
        {"256x256", 256, 256},
        {"one row of 65536", 65536, 1},
        {"two rows of 65535, decoded as 65536", 65535, 2},
        {"65536 rows of 1, decoded as 2", 1, 65536},
    };
    for (const Case& c : cases) {
        TestReset();
        const std::size_t n = static_cast<std::size_t>(c.Width) * static_cast<std::size_t>(c.Height);
        const Bytes pixels = Pattern(n);
        // The header holds the size less 1, so 65536 just fits its 16-bit field.
        WriteBytes("PHOTO.pcx",
                   PcxFile({.Xmax = static_cast<uint16_t>(c.Width - 1), .Ymax = static_cast<uint16_t>(c.Height - 1)},
                           Encode(c.Width, c.Height, pixels)));
        const Loaded r = Load(static_cast<uint32_t>(n));
        EXPECT_EQ(r.Code, -1) << c.What;
        // Compared inside EXPECT_TRUE so that a failure does not print more than 65000 values.
        EXPECT_TRUE(r.Pixels == pixels) << c.What;
        EXPECT_TRUE(r.GuardIntact) << c.What;
        EXPECT_EQ(DacPalette(), Shifted(RampPalette())) << c.What;
    }
}

TEST_F(PcxTest, FileTooShortForItsPaletteIsReadError100)
{
    // 895 bytes and less leave no room for data and palette behind the header; under 768
    // bytes the reader's limit is negative and stands for the whole file.
    for (std::size_t length : {200u, 800u, 895u}) {
        TestReset();
        Bytes file = HeaderBytes({.Xmax = 3, .Ymax = 0});
        // The 128 header bytes stay and the rest is filled with 1, a literal value, so the pixels
        // themselves can be decoded and the failure comes from the palette.
        file.resize(length, 1);
        WriteBytes("PHOTO.pcx", file);
        const Loaded r = Load(4);
        EXPECT_EQ(r.Code, 100) << length << " bytes";
        // This error ends in a run-time message on standard output and not in the report on the
        // screen.
        EXPECT_TRUE(IsRunTimeError(TestStdout(), 100)) << TestStdout();
    }
    // 896 bytes: the reader has nothing to give, the rows are 0, the palette just fits.
    TestReset();
    Bytes file = HeaderBytes({.Xmax = 3, .Ymax = 0});
    // The filler 4 must show up as DAC level 1 in all 768 places. Pixels of 0 and not 4 prove that
    // no palette byte was taken for picture data.
    file.resize(896, 4);
    WriteBytes("PHOTO.pcx", file);
    const Loaded r = Load(4);
    EXPECT_EQ(r.Code, -1);
    EXPECT_EQ(r.Pixels, Bytes(4, 0));
    EXPECT_EQ(DacPalette(), Bytes(768, 1));
}

TEST_F(PcxTest, FileShorterThanAHeaderIsReadError100)
{
    // One byte short of the 128 a header needs.
    WriteBytes("PHOTO.pcx", Bytes(127, 10));
    uint16_t width, height;
    uint8_t bits;
    // The call does not return, so the three results are never set and must not be read.
    EXPECT_EQ(TestRunUntilEnd([&] { ReadPcxSize(Cp850("PHOTO"), width, height, bits); }), 100);
    EXPECT_TRUE(IsRunTimeError(TestStdout(), 100)) << TestStdout();
    // IsRunTimeError matches the whole output, so the first message has to be gone before the
    // second run.
    TestReset();
    EXPECT_EQ(Load(64000).Code, 100);
    EXPECT_TRUE(IsRunTimeError(TestStdout(), 100)) << TestStdout();
}

TEST_F(PcxTest, FilesThatCannotBeOpenedAreReportedWithTheirCode)
{
    std::filesystem::create_directory("ALBUM.pcx");
    ASSERT_EQ(mkfifo("PIPE.pcx", 0600), 0);
    const ShortString sizing = Cp850("la lecture des dimensions d'une image PCX");
    const ShortString loading = Cp850("chargement d'une image PCX");
    struct Case {
        std::string Name;
        // Picks the entry point: ReadPcxSize or LoadPcx. Each names its own action in the report,
        // while code and message follow from the open.
        bool Sizing;
        int Code;
        ShortString Message;
    };
    const Case cases[] = {
        {"PHOTO", true, 2, Cp850("Fichier introuvable")},
        {"PHOTO", false, 2, Cp850("Fichier introuvable")},
        {"NOWHERE/PHOTO", false, 3, Cp850("Chemin ou partie du chemin introuvable")},
        {"ALBUM", true, 5, Cp850("Accès refusé (protection contre écriture, par exemple)")},
        {"PIPE", false, 5, Cp850("Accès refusé (protection contre écriture, par exemple)")},
    };
    for (const Case& c : cases) {
        TestReset();
        TextConsoleInit();
        FatalErrorInit();
        uint16_t width, height;
        uint8_t bits;
        const int code = c.Sizing ? TestRunUntilEnd([&] { ReadPcxSize(Name(c.Name), width, height, bits); })
                                  : Load(64000, c.Name).Code;
        EXPECT_EQ(code, c.Code) << c.Name;
        // The name is expected as it was given, directory included, plus the extension:
        // NOWHERE/PHOTO.pcx.
        EXPECT_EQ(ReportRows(), Report(c.Sizing ? sizing : loading, c.Message, Name("fichier:'" + c.Name + ".pcx'")))
            << c.Name;
    }
}

}  // namespace
