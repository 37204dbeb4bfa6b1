// Builds the character set of the 256 code page 850 codes from a Linux console font (PSF1 or
// PSF2, 8 pixels wide, with a Unicode table) and writes it as a C++ source: the video BIOS's
// 8x8 set (2048 bytes), or with a height of 16 the VGA text screen's 8x16 set (4096 bytes).
//
//   MakeFontTable <font.psf> <output.cpp> [height]
//
// Each code is looked up through the Unicode character it shows on the PC screen. A code
// the font lacks gets a look-alike the font has, then its base letter, then a box.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage850.h"
#include "platform/shared/Unicode.h"

namespace {

using Glyph = std::vector<uint8_t>;

struct Font {
    std::vector<Glyph> Glyphs;
    std::map<char32_t, std::size_t> GlyphOf;  // first glyph listed for each character
};

struct Failure {
    std::string Why;
};

[[noreturn]] void Fail(const std::string& why) { throw Failure{why}; }

uint32_t Le32(const std::vector<uint8_t>& d, std::size_t at)
{
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

std::size_t Height = 8;  // lines of a glyph, one byte each

void ReadGlyphs(Font& font, const std::vector<uint8_t>& d, std::size_t at, std::size_t count)
{
    if (d.size() < at + count * Height) Fail("font file cut short in its glyphs");
    for (std::size_t g = 0; g < count; ++g)
        font.Glyphs.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(at + g * Height),
                                 d.begin() + static_cast<std::ptrdiff_t>(at + (g + 1) * Height));
}

[[noreturn]] void WrongSize() { Fail("not an 8x" + std::to_string(Height) + " font"); }

void Map(Font& font, char32_t c, std::size_t glyph)
{
    if (glyph < font.Glyphs.size()) font.GlyphOf.emplace(c, glyph);
}

// PSF1: 2-byte magic, mode, height; 256 or 512 glyphs; a table of 16-bit characters, each
// glyph's list ended by FFFF, with FFFE starting its multi-character sequences.
void ReadPsf1(Font& font, const std::vector<uint8_t>& d)
{
    if (d.size() < 4) Fail("font file cut short in its header");
    uint8_t mode = d[2];
    if (d[3] != Height) WrongSize();
    std::size_t count = (mode & 1) ? 512 : 256;
    ReadGlyphs(font, d, 4, count);
    if (!(mode & 6)) Fail("font without a Unicode table");
    std::size_t glyph = 0;
    bool sequence = false;
    for (std::size_t at = 4 + count * Height; at + 1 < d.size() && glyph < count; at += 2) {
        char32_t v = d[at] | d[at + 1] << 8;
        if (v == 0xFFFF) {
            ++glyph;
            sequence = false;
        } else if (v == 0xFFFE) {
            sequence = true;
        } else if (!sequence) {
            Map(font, v, glyph);
        }
    }
}

// PSF2: a 32-byte header of little-endian words; the table holds UTF-8, each glyph's list
// ended by FF, with FE starting its multi-character sequences.
void ReadPsf2(Font& font, const std::vector<uint8_t>& d)
{
    if (d.size() < 32) Fail("font file cut short in its header");
    uint32_t headerSize = Le32(d, 8), flags = Le32(d, 12), count = Le32(d, 16);
    uint32_t charSize = Le32(d, 20), height = Le32(d, 24), width = Le32(d, 28);
    if (charSize != Height || height != Height || width != 8) WrongSize();
    if (count > 65536) Fail("implausible glyph count");
    ReadGlyphs(font, d, headerSize, count);
    if (!(flags & 1)) Fail("font without a Unicode table");
    std::size_t glyph = 0;
    bool sequence = false;
    std::size_t at = headerSize + std::size_t{count} * Height;
    while (at < d.size() && glyph < count) {
        uint8_t b = d[at];
        if (b == 0xFF) {
            ++glyph;
            sequence = false;
            ++at;
            continue;
        }
        if (b == 0xFE) {
            sequence = true;
            ++at;
            continue;
        }
        const Utf8Char c = DecodeUtf8(d.data() + at, d.size() - at);
        at += c.Used;
        if (!sequence && c.What == Utf8Char::Valid) Map(font, c.Code, glyph);
    }
}

Font ReadFont(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(std::string("cannot open ") + path);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Font font;
    if (d.size() >= 2 && d[0] == 0x36 && d[1] == 0x04)
        ReadPsf1(font, d);
    else if (d.size() >= 4 && Le32(d, 0) == 0x864AB572)
        ReadPsf2(font, d);
    else
        Fail("not a PSF font (is it still compressed?)");
    return font;
}

// Look-alikes for the PC symbols that console fonts often leave out.
const std::map<char32_t, std::u32string> LookAlikes = {
    {U'\u25BA', U"\u25B6\u25B8\u2192"},  // ► black right-pointing pointer
    {U'\u25C4', U"\u25C0\u25C2\u2190"},  // ◄ black left-pointing pointer
    {U'\u2017', U"_"},                   // ‗ double low line
    {U'\u221F', U"\u2514"},              // ∟ right angle
    {U'\u25AC', U"\u2584"},              // ▬ black rectangle
};

// The accented letters of code page 850 and their base letters.
constexpr std::u32string_view Accented = U"ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝàáâãäåçèéêëìíîïıñòóôõöøùúûüýÿ";
constexpr std::u32string_view BaseLetter = U"AAAAAACEEEEIIIIDNOOOOOOUUUUYaaaaaaceeeeiiiiinoooooouuuuyy";
static_assert(Accented.size() == BaseLetter.size());

// A box of the glyph's height, for a code the font cannot draw.
Glyph Box()
{
    Glyph g(Height, 0x42);
    g.front() = g.back() = 0x00;
    g[1] = g[Height - 2] = 0x7E;
    return g;
}

std::string CodePoint(char32_t c)
{
    char s[16];
    std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(c));
    return s;
}

void MakeTable(const char* fontPath, const char* outputPath)
{
    Font font = ReadFont(fontPath);

    std::vector<Glyph> table(256, Glyph(Height, 0));
    std::vector<std::string> notes;
    for (int code = 1; code < 256; ++code) {
        char32_t want = Cp850Glyph[static_cast<std::size_t>(code)];
        auto found = font.GlyphOf.find(want);
        std::string note;
        if (found == font.GlyphOf.end()) {
            std::u32string tries;
            if (auto look = LookAlikes.find(want); look != LookAlikes.end()) tries = look->second;
            if (auto at = Accented.find(want); at != std::u32string_view::npos) tries += BaseLetter[at];
            for (char32_t alt : tries) {
                found = font.GlyphOf.find(alt);
                if (found != font.GlyphOf.end()) {
                    note = CodePoint(want) + " drawn as " + CodePoint(alt);
                    break;
                }
            }
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02Xh", code);
        if (found != font.GlyphOf.end()) {
            table[static_cast<std::size_t>(code)] = font.Glyphs[found->second];
        } else {
            table[static_cast<std::size_t>(code)] = Box();
            note = CodePoint(want) + " drawn as a box";
            std::fprintf(stderr, "MakeFontTable: code %s (%s) not in the font, drawn as a box\n", hex,
                         CodePoint(want).c_str());
        }
        if (!note.empty()) notes.push_back(std::string("code ") + hex + ": " + note);
    }

    std::string name = fontPath;
    name = name.substr(name.find_last_of('/') + 1);
    std::ofstream out(outputPath, std::ios::binary);
    if (!out) Fail(std::string("cannot write ") + outputPath);
    const bool bios = Height == 8;
    out << "// Generated by MakeFontTable from " << name << "; do not edit.\n"
        << (bios ? "// The 8x8 character set of code page 850, as the video BIOS hands it out.\n"
                 : "// The 8x16 character set of code page 850, as the VGA text screen draws it.\n");
    for (const std::string& n : notes) out << "// " << n << "\n";
    out << (bios ? "#include \"platform/Bios.h\"\n" : "#include <cstdint>\n") << "\nnamespace {\nconst uint8_t Font["
        << 256 * Height << "] = {\n";
    for (int code = 0; code < 256; ++code) {
        out << "   ";
        for (uint8_t b : table[static_cast<std::size_t>(code)]) {
            char s[8];
            std::snprintf(s, sizeof s, " 0x%02X,", b);
            out << s;
        }
        char s[16];
        std::snprintf(s, sizeof s, "  // %02Xh\n", code);
        out << s;
    }
    out << "};\n}  // namespace\n\n";
    if (bios)
        out << "const uint8_t* VideoFont8x8() { return Font; }\n";
    else
        out << "const uint8_t* TextFont8x16();\nconst uint8_t* TextFont8x16() { return Font; }\n";
    if (!out) Fail(std::string("cannot write ") + outputPath);
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc != 3 && argc != 4) Fail("usage: MakeFontTable <font.psf> <output.cpp> [height]");
        if (argc == 4) {
            const std::string h = argv[3];
            if (h != "8" && h != "16") Fail("the height is 8 or 16");
            Height = h == "8" ? 8 : 16;
        }
        MakeTable(argv[1], argv[2]);
    } catch (const Failure& f) {
        std::fprintf(stderr, "MakeFontTable: %s\n", f.Why.c_str());
        return 1;
    }
    return 0;
}
