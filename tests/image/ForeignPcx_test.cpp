// Pictures written by other programs: ImageMagick and Pillow each write a 320x200 picture in
// 256 colours, and LoadPcx must give the indices and colours that those programs decode.
#include <cstdlib>
#include <set>

#include "PcxFiles.h"
#include "image/PcxImage.h"
#include "platform/PcModel.h"

namespace {

// Lets other programs write a PCX picture, decodes it with LoadPcx and compares each pixel and
// palette level with what those programs read from the same file. SetUp puts the source picture
// and this Python tool into the test's directory; a test then writes its file, calls LoadOurs and
// hands the pixels and DAC levels to the compare helpers. Pillow gives indices and palette, which
// are compared directly; ImageMagick gives plain RGB, so that check goes through the palette. A
// test is skipped when its writer is missing and uses the other program only if it is found.
constexpr const char* PillowTool = R"(import sys
from PIL import Image
if sys.argv[1] == 'write':
    Image.open(sys.argv[2]).convert('RGB').quantize(256).save(sys.argv[3], format='PCX')
else:
    im = Image.open(sys.argv[2])
    im.load()
    if im.mode != 'P' or im.size != (320, 200):
        sys.exit('not a 320x200 picture with a palette: %s %s' % (im.mode, im.size))
    open(sys.argv[3], 'wb').write(im.tobytes())
    open(sys.argv[4], 'wb').write(bytes(im.getpalette()[:768]).ljust(768, b'\0'))
)";

// Commands run in the current directory, so the relative file names of the tests work. Only exit
// status 0 counts as success, and all output is dropped.
bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// A python with Pillow, or empty.
std::string FindPillow()
{
    // The first python3 on the path may lack Pillow while the system's own has it, so the import
    // is tried with each.
    for (const char* python : {"python3", "/usr/bin/python3"})
        if (Shell(std::string(python) + " -c 'import PIL.Image'")) return python;
    return "";
}

// A command called convert need not be ImageMagick's, so the version text must name it.
bool HaveImageMagick() { return Shell("convert -version | grep -q ImageMagick"); }

class ForeignPcx : public InTempDir {
protected:
    void SetUp() override
    {
        // Must come first: it makes the new directory current, and the files below are written by
        // relative name.
        InTempDir::SetUp();
        // Smooth ramps and a checkerboard of two strengths: far more than 256 colours, so
        // both programs choose a palette of their own.
        Bytes ppm;
        // The header of a binary PPM: size, highest level, then three bytes a pixel.
        const std::string head = "P6\n320 200\n255\n";
        ppm.assign(head.begin(), head.end());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                ppm.push_back(static_cast<uint8_t>(x * 255 / 319));
                ppm.push_back(static_cast<uint8_t>(y * 255 / 199));
                // The checkerboard adds 0 or 200 and the fine part at most 55, so the sum never
                // passes 255 and the cast loses nothing.
                ppm.push_back(static_cast<uint8_t>((x / 20 + y / 20) % 2 * 200 + x * y % 56));
            }
        WriteBytes("source.ppm", ppm);
        std::ofstream("tool.py") << PillowTool;
    }

    // Our decode of a file: 64000 indices and the DAC's palette, after the viewer's own check.
    static void LoadOurs(const std::string& file, Bytes& pixels, Bytes& dac)
    {
        uint16_t width = 0, height = 0;
        uint8_t bits = 0;
        // The extension is left off, so "pil" has to find pil.pcx. The size is checked first
        // because the buffer below is fixed at 320 * 200 = 64000 bytes.
        ReadPcxSize(Name(file), width, height, bits);
        ASSERT_EQ(width, 320);
        ASSERT_EQ(height, 200);
        ASSERT_EQ(bits, 8);
        pixels.assign(64000, 0);
        LoadPcx(pixels.data(), 64000, Name(file));
        dac.resize(768);
        for (int i = 0; i < 768; ++i) dac[i] = Dac().Palette[i / 3][i % 3];
    }

    static void ExpectSameAsPillow(const std::string& python, const std::string& file, const Bytes& pixels,
                                   const Bytes& dac)
    {
        // The tool writes indices and palette to the two files named last, and fails if Pillow
        // sees no 320x200 picture with a palette.
        ASSERT_TRUE(Shell(python + " tool.py decode " + file + " pil.idx pil.pal")) << "Pillow cannot read " << file;
        const Bytes indices = ReadBytes("pil.idx"), palette = ReadBytes("pil.pal");
        ASSERT_EQ(indices.size(), 64000u);
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing 64000 values twice.
        EXPECT_TRUE(indices == pixels) << file << ": indices differ from Pillow's";
        ASSERT_EQ(palette.size(), 768u);
        // The file has 8 bits a level and the DAC 6, so 255 must arrive as 63.
        for (int i = 0; i < 768; ++i) ASSERT_EQ(dac[i], palette[i] >> 2) << file << ": palette byte " << i;
    }

    static void ExpectSameAsImageMagick(const std::string& file, const Bytes& pixels, const Bytes& dac)
    {
        ASSERT_TRUE(Shell("convert " + file + " -depth 8 rgb:im.rgb")) << "ImageMagick cannot read " << file;
        const Bytes rgb = ReadBytes("im.rgb");
        ASSERT_EQ(rgb.size(), 192000u);
        // The index of each pixel picks three DAC levels, which must equal the RGB bytes once
        // those are cut to 6 bits. This holds even if two palette entries share a colour.
        for (int p = 0; p < 64000; ++p)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(dac[pixels[p] * 3 + k], rgb[p * 3 + k] >> 2)
                    << file << ": pixel " << p % 320 << "," << p / 320 << " component " << k;
    }

    static void ExpectManyColours(const Bytes& pixels)
    {
        // With few indices in use, a wrong palette entry could go unseen in the comparison of
        // colours.
        const std::set<uint8_t> used(pixels.begin(), pixels.end());
        EXPECT_GT(used.size(), 200u) << "the picture should use most of its palette";
    }
};

TEST_F(ForeignPcx, WrittenByPillow)
{
    const std::string python = FindPillow();
    if (python.empty()) GTEST_SKIP() << "python3 with Pillow is not installed";
    ASSERT_TRUE(Shell(python + " tool.py write source.ppm pil.pcx"));
    Bytes pixels, dac;
    LoadOurs("pil", pixels, dac);
    ExpectManyColours(pixels);
    ExpectSameAsPillow(python, "pil.pcx", pixels, dac);
    // A second opinion on the same file, which also ties the indices and the palette together.
    if (HaveImageMagick()) ExpectSameAsImageMagick("pil.pcx", pixels, dac);
}

TEST_F(ForeignPcx, WrittenByImageMagick)
{
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
    // The PCX: prefix fixes the output format, and the colour limit with the palette type asks for
    // an indexed picture, which LoadOurs checks as 8 bits.
    ASSERT_TRUE(Shell("convert source.ppm -colors 256 -type Palette PCX:magick.pcx"));
    Bytes pixels, dac;
    LoadOurs("magick", pixels, dac);
    ExpectManyColours(pixels);
    ExpectSameAsImageMagick("magick.pcx", pixels, dac);
    const std::string python = FindPillow();
    if (!python.empty()) ExpectSameAsPillow(python, "magick.pcx", pixels, dac);
}

}  // namespace
