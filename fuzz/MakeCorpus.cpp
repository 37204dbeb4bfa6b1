// Writes the fuzzers' seed corpora: make_corpus DIRECTORY puts one folder a target in it.
//   pcx       good pictures of every shape the reader meets, broken ones of each kind it
//             refuses, and runs with little memory
//   termkeys  what terminals send for the PC's keys, UTF-8 and broken sequences
//   program   short sessions: keys, zoom, the lens at the corners, the prompt, a click
//   thumbnail every PCX layout, read whole and in pieces, at thumbnail sizes small and large
#include <cstdio>
#include <string>

#include "PcxBytes.h"
#include "PcxLayouts.h"

namespace {

// One count across the folders: Put raises it after each write and main prints it at the end.
int Count = 0;

void Put(const std::filesystem::path& dir, const std::string& name, const Bytes& b)
{
    // An existing folder is no error, so each call may ask for it again. Nothing here clears the
    // folder, so a renamed seed leaves its old file behind.
    std::filesystem::create_directories(dir);
    WriteBytes(dir / name, b);
    ++Count;
}

// Every pixel its own value in small pictures; runs of 40 in large ones, so that a whole
// picture fits in the fuzzer's largest input.
Bytes Pixels(int width, int height)
{
    // A 320x200 picture has 64000 pixels and takes the runs: along a row the value steps by 37 at
    // x = 40, 80 and so on, and every 25 rows it shifts by 11. A 40x30 picture, 1200 pixels, stays
    // below the limit. Both formulas wrap modulo 256 in the cast.
    const bool runs = width * height > 4096;
    Bytes px(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            px[static_cast<std::size_t>(y) * width + x] =
                static_cast<uint8_t>(runs ? x / 40 * 37 + y / 25 * 11 : (y * width + x) * 7 + y * 13);
    return px;
}

Bytes Picture(int width, int height, PcxFields f = {})
{
    // The header holds the last column and row, not the size, so 65536 is the largest width or
    // height that fits: it is stored as 65535. Whatever the caller put in Xmax and Ymax is
    // replaced. Encode sees only the size and the pixels, so other fields changed in f alter the
    // header without altering the encoded data.
    f.Xmax = static_cast<uint16_t>(width - 1);
    f.Ymax = static_cast<uint16_t>(height - 1);
    return PcxFile(f, Encode(width, height, Pixels(width, height)));
}

// The loader target reads the header's last word as the free memory of a run with a wide
// destination (0: the viewer's run).
Bytes WithMemory(Bytes file, uint16_t freeMemory)
{
    // Low byte first: 256 + 37 = 293 is stored as 0x25, 0x01. The file must already hold its 128
    // header bytes, as the index is not checked.
    file[126] = static_cast<uint8_t>(freeMemory);
    file[127] = static_cast<uint8_t>(freeMemory >> 8);
    return file;
}

void PcxSeeds(const std::filesystem::path& dir)
{
    Put(dir, "standard", Picture(320, 200));
    Put(dir, "small", Picture(4, 3));
    Put(dir, "odd-width", Picture(321, 2));
    Put(dir, "planes-2x4", Picture(6, 2, {.BitsPerPixel = 4, .NPlanes = 2}));
    Put(dir, "257x257", WithMemory(Picture(257, 257), 65535));
    Put(dir, "wide-row", WithMemory(Picture(65536, 1), 65535));
    Put(dir, "tall-column", WithMemory(Picture(1, 65536), 65535));
    // The header promises 8x2, 16 pixels. The data holds a run of 10 sevens that crosses the row's
    // end, a run of length 0, a plain 1, a run of 63 zeros and a run of one 200: 75 pixels, far
    // more than fit.
    Put(dir, "runs", PcxFile({.Xmax = 7, .Ymax = 1}, {0xCA, 7, 192, 77, 1, 0xFF, 0, 193, 200}));
    Put(dir, "marker-0", PcxFile({.Xmax = 3, .Ymax = 0}, {1, 2, 3, 4}, RampPalette(), 0));
    Put(dir, "pieces-of-37", WithMemory(Picture(40, 30), 256 + 37));
    Put(dir, "least-buffer", WithMemory(Picture(33, 7), 256));
    Put(dir, "no-buffer", WithMemory(Picture(5, 5), 255));

    Put(dir, "not-zsoft", Picture(8, 2, {.Manufacturer = 0}));
    Put(dir, "version-2", Picture(8, 2, {.Version = 2}));
    Put(dir, "not-rle", Picture(8, 2, {.Encoding = 0}));
    Put(dir, "24-bit", Picture(8, 2, {.NPlanes = 3}));
    Put(dir, "258x258", PcxFile({.Xmax = 257, .Ymax = 257}, Bytes(300, 1)));
    // A last column of 65535 means a width of 65536, which is 0 in 16 bits. Each pair of 0xC5
    // bytes is a run of five.
    Put(dir, "wrapping-width", PcxFile({.Xmax = 65535, .Ymax = 1}, Bytes(300, 0xC5)));

    Bytes truncated = Picture(32, 20);
    truncated.resize(truncated.size() / 2);
    Put(dir, "truncated", truncated);
    // With 128 header bytes, four pixels and a 769-byte palette block the file would need 901
    // bytes; it stops at 850, all ones after the header.
    Bytes shortPalette = HeaderBytes({.Xmax = 3, .Ymax = 0});
    shortPalette.resize(850, 1);
    Put(dir, "short-palette", shortPalette);
    // 100 bytes end inside the 128-byte header, yet the first byte is 10, the value a PCX file
    // starts with.
    Put(dir, "short-header", Bytes(100, 10));
    Put(dir, "header-only", HeaderBytes({.Xmax = 15, .Ymax = 9}));
    Bytes junk = Picture(4, 1);
    junk.insert(junk.begin() + 134, 1000, 0xC3);
    Put(dir, "junk-after-data", junk);
    Put(dir, "empty", {});
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

void TermKeysSeeds(const std::filesystem::path& dir)
{
    // Each row is a file name and its bytes. A hex escape takes in every hex digit after it, so a
    // letter from a to f or a digit right after one needs a split literal. The broken UTF-8 has a
    // lead byte without its continuation, a stray continuation, an overlong slash, a surrogate and
    // a value above U+10FFFF.
    const char* const seeds[][2] = {
        {"cursor", "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD\x1b[1;5A"},
        {"home-end", "\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~"},
        {"editing", "\x1b[2~\x1b[3~\x1b[3;5~\x1b[5~\x1b[6~\x1b[Z"},
        {"function", "\x1bOP\x1bOS\x1b[1;2Q\x1b[11~\x1b[15~\x1b[17~\x1b[21~\x1b[[A\x1b[[E"},
        {"keypad", "\x1bOM\x1bOp\x1bOy\x1bOk\x1bOm\x1bOj\x1bOo\x1bOl\x1bOn\x1bOX"},
        {"controls", "\x03\x08\x7f\x09\x0a\x0d\x01\x1a"},
        {"utf8", "caf\xc3\xa9 \xc2\xa3\xe2\x98\xba\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"broken-utf8", "\xc3\xe2\x98\x80\xbf\xf5\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80"},
        {"escape-then-key", "\x1bx\x1b\x1b[\x1bO"},
        {"unfinished", "\x1b[1;5"},
        {"long-csi", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15~"},
        {"intermediates", "\x1b[ !\"#q\x1b[?1049h\x1b[>c"},
    };
    for (const auto& s : seeds) Put(dir, s[0], Text(s[1]));
    // Built from bytes, because a string made from a C literal would end at the first zero.
    Put(dir, "nul", Bytes{0, 27, 0, 91, 0});
}

// A session: flags, keystrokes (character, scan code, polls before), pointer steps (bit 0
// moves, bits 1-3 buttons, x, y) and the picture.
struct Key {
    uint8_t Character, Scan, After;
};
struct Step {
    uint8_t How;
    int16_t X, Y;
};

Bytes Session(uint8_t flags, const std::vector<Key>& keys, const std::vector<Step>& steps, const Bytes& picture)
{
    // Three bytes lead, then three for each key and five for each step, coordinates low byte
    // first: -5 goes out as FB FF. The corners session has 3 + 2 * 3 + 6 * 5 = 39 bytes before its
    // picture. Each count is one byte, so more than 255 keys or steps would wrap it and shift
    // where the picture seems to start.
    Bytes b{flags, static_cast<uint8_t>(keys.size()), static_cast<uint8_t>(steps.size())};
    for (const Key& k : keys) b.insert(b.end(), {k.Character, k.Scan, k.After});
    for (const Step& s : steps)
        b.insert(b.end(), {s.How, static_cast<uint8_t>(s.X), static_cast<uint8_t>(s.X >> 8), static_cast<uint8_t>(s.Y),
                           static_cast<uint8_t>(s.Y >> 8)});
    b.insert(b.end(), picture.begin(), picture.end());
    return b;
}

void ProgramSeeds(const std::filesystem::path& dir)
{
    const Bytes pic = Picture(320, 200);
    const Key esc{27, 0x01, 1}, plus{'+', 0x0D, 1}, minus{'-', 0x0C, 1}, enter{13, 0x1C, 0};
    Put(dir, "escape", Session(0, {esc}, {}, pic));
    // Plus and minus come from both places on the keyboard: 0x0D and 0x0C in the main block, 0x4E
    // and 0x4A on the keypad.
    Put(dir, "zoom", Session(0, {plus, plus, plus, minus, {'+', 0x4E, 2}, {'-', 0x4A, 2}, esc}, {}, pic));
    // The points include (320, 200), just past the picture's last pixel, and ones to the left of
    // it and below it.
    Put(dir, "corners",
        Session(0, {plus, plus}, {{1, 0, 0}, {1, 240, 120}, {1, 320, 200}, {1, -5, 300}, {1, 239, 0}, {1, 0, 119}},
                pic));
    // How is 1 for a move, 2 for the first button held, 6 for the first two, 5 for a move with the
    // second held, and 0 for all released.
    Put(dir, "click", Session(0, {}, {{1, 10, 10}, {2, 0, 0}, {6, 0, 0}, {5, 200, 20}, {0, 0, 0}}, pic));
    Put(dir, "prompt", Session(1, {{'p', 0x19, 0}, enter, plus}, {{1, 100, 100}}, pic));
    // Keys with character 0 are known by scan code alone: 0x4B left, 0x4D right, 0x48 up, 0x50
    // down, 0x47 home, 0x4F end, 0x52 insert, 0x53 delete, 0x3B F1.
    Put(dir, "prompt-editing",
        Session(1,
                {{'x', 0x2D, 0},
                 {'P', 0x19, 0},
                 {0, 0x4B, 0},
                 {0, 0x4B, 0},
                 {0, 0x53, 0},
                 {0, 0x4F, 0},
                 {'.', 0x34, 0},
                 {'p', 0x19, 0},
                 {8, 0x0E, 0},
                 {0, 0x47, 0},
                 {0, 0x52, 0},
                 {'a', 0x1E, 0},
                 {0, 0x4D, 0},
                 {8, 0x0E, 0},
                 {0, 0x48, 0},
                 {0, 0x50, 0},
                 {9, 0x0F, 0},
                 {0, 0x3B, 0},
                 enter},
                {}, pic));
    Put(dir, "prompt-escape", Session(1, {{'a', 0x1E, 0}, {27, 0x01, 0}}, {}, pic));
    Put(dir, "not-found", Session(1, {{'q', 0x10, 0}, enter}, {}, pic));
    // From here each nonzero flags value sets a single bit, so a seed changes one condition at a
    // time.
    Put(dir, "low-memory", Session(0x20, {esc}, {}, pic));
    Put(dir, "reader-memory", Session(0x40, {esc}, {}, pic));
    Put(dir, "no-mouse", Session(2, {esc}, {}, pic));
    Put(dir, "no-vesa", Session(8, {esc}, {}, pic));
    Put(dir, "wrong-size", Session(0, {esc}, {}, Picture(32, 20)));
}

}  // namespace

// The thumbnail target reads byte 126 as the thumbnail's size less 1 and byte 127 as the
// size of the pieces the file comes in.
Bytes ThumbnailRun(Bytes file, uint8_t size, uint8_t piece)
{
    // Stored as given, so callers pass the size less 1: 63 asks for 64, 255 for 256, 0 for 1.
    file[126] = size;
    file[127] = piece;
    return file;
}

void ThumbnailSeeds(const std::filesystem::path& dir)
{
    // Most widths leave a row's last byte partly filled: 13 pixels of one bit take two bytes with
    // three bits over.
    const struct {
        const char* Name;
        PcxLayout Layout;
        int Width, Height;
    } layouts[] = {
        {"mono", {.Bits = 1, .Planes = 1}, 13, 5},
        {"ega", {.Bits = 1, .Planes = 4}, 37, 9},
        {"planes-3", {.Bits = 1, .Planes = 3}, 9, 6},
        {"cga", {.Bits = 2, .Planes = 1}, 11, 7},
        {"2x2", {.Bits = 2, .Planes = 2}, 10, 3},
        {"nibbles", {.Bits = 4, .Planes = 1}, 15, 4},
        {"256", {}, 40, 30},
        {"rgb", {.Bits = 8, .Planes = 3}, 33, 7},
        {"rgba", {.Bits = 8, .Planes = 4}, 6, 5},
        {"raw", {.Encoded = false}, 7, 3},
        {"across-rows", {.RunsAcrossRows = true}, 9, 12},
        {"odd-line", {.ExtraPadding = -1}, 5, 3},
        {"padded", {.Bits = 1, .Planes = 4, .ExtraPadding = 3}, 10, 4},
        {"version-3", {.Bits = 1, .Planes = 4, .Version = 3}, 8, 2},
        {"320x200", {}, 320, 200},
    };
    // Sixteen colours of three bytes; 37 is odd, so all 48 values differ.
    Bytes headerPalette(48);
    for (int i = 0; i < 48; ++i) headerPalette[i] = static_cast<uint8_t>(i * 37 + 11);
    for (const auto& l : layouts) {
        const bool rgb = l.Layout.Bits == 8 && l.Layout.Planes >= 3;
        Bytes values(static_cast<std::size_t>(l.Width) * l.Height * (rgb ? 3 : 1));
        // Direct colour holds three full bytes a pixel here, even with four planes. The others
        // hold one index below 2 to the bits times planes, 16 for the 2x2 layout. Taking rgb apart
        // also avoids a shift by 32 for four 8-bit planes.
        const unsigned colours = rgb ? 256 : 1u << (l.Layout.Bits * l.Layout.Planes);
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<uint8_t>((i / 3 * 5 + i * i) % colours);
        // Only one plane of 8 bits gets the 256-colour palette at the file's end.
        const bool end = l.Layout.Bits == 8 && l.Layout.Planes == 1;
        const Bytes file =
            LayoutFile(l.Layout, l.Width, l.Height, values, headerPalette, end ? RampPalette() : Bytes{});
        Put(dir, l.Name, ThumbnailRun(file, 63, 0));
        Put(dir, std::string(l.Name) + "-pieces-7", ThumbnailRun(file, 255, 7));
    }
    Bytes cut = LayoutFile({}, 40, 30, Bytes(1200, 200), {}, RampPalette());
    // Cut before ThumbnailRun marks it: a third of the file still reaches past byte 127.
    cut.resize(cut.size() / 3);
    Put(dir, "truncated", ThumbnailRun(cut, 15, 1));
    Put(dir, "enlarged", ThumbnailRun(LayoutFile({}, 3, 2, Bytes(6, 9)), 255, 0));
    // The header claims 65536x65536 pixels and no data follows.
    Put(dir, "lying-size", ThumbnailRun(HeaderBytes({.Xmax = 65535, .Ymax = 65535}), 0, 0));
    // Goes without ThumbnailRun, which would write past the end of 100 bytes.
    Put(dir, "short-header", Bytes(100, 10));
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus DIRECTORY\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    PcxSeeds(dir / "pcx");
    TermKeysSeeds(dir / "termkeys");
    ProgramSeeds(dir / "program");
    ThumbnailSeeds(dir / "thumbnail");
    std::printf("%d seed files in %s\n", Count, dir.c_str());
    return 0;
}
