// The frame the native program shows for a picture with the pointer at a picture pixel and
// the zoom raised a number of times, as 320x200 RGBA through the DAC, for the browser tests
// to compare the page's canvas with.
//
//   web_expected_frame <picture.pcx> <pointer x> <pointer y> <zoom steps> <out.rgba>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Bios.h"
#include "platform/PcModel.h"
#include "platform/shared/InputRules.h"
#include "platform/shared/WindowScale.h"
#include "platform/testing/TestPlatform.h"

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: web_expected_frame <picture.pcx> <x> <y> <zoom steps> <out.rgba>\n");
        return 2;
    }
    const std::string picture = argv[1], out = argv[5];
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), steps = std::atoi(argv[4]);
    // The picture is named from its own folder, as the page names its file.
    const std::size_t slash = picture.find_last_of('/');
    if (slash != std::string::npos && chdir(picture.substr(0, slash).c_str()) != 0) return 2;
    const std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);

    TestReset();
    TestSetArgument(BytesStr(name.c_str()));
    // The pointer goes to its place, the keys come one by one a few polls apart (a zoom
    // change drops keys typed while it ran), and a button held at the end keeps the last
    // frame on screen until the script runs dry.
    std::vector<MouseStep> script{{true, x - LensHalf, y - LensHalf, 0}};
    for (int i = 0; i < 5 * steps + 10; ++i) script.push_back({false, 0, 0, 0});
    script.push_back({false, 0, 0, 1});
    TestMouseScript(script);
    for (int i = 0; i < steps; ++i) TestTypeKey('+', 0, 5 * (i + 1));  // as the page types it
    try {
        RunProgram();
        std::fprintf(stderr, "web_expected_frame: the program ended\n");
        return 1;
    } catch (const ScriptExhausted&) {
    } catch (const ProgramEnded& e) {
        std::fprintf(stderr, "web_expected_frame: the program ended with %d\n", e.Code);
        return 1;
    }
    const DacState& dac = Dac();
    std::vector<uint8_t> rgba(PictureColumns * PictureLines * 4);
    for (int i = 0; i < PictureColumns * PictureLines; ++i) {
        const uint8_t* c = dac.Palette[GraphicsMemory()[i] & dac.PixelMask];
        rgba[i * 4] = WidenDac(c[0]);
        rgba[i * 4 + 1] = WidenDac(c[1]);
        rgba[i * 4 + 2] = WidenDac(c[2]);
        rgba[i * 4 + 3] = 255;
    }
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (f == nullptr || std::fwrite(rgba.data(), 1, rgba.size(), f) != rgba.size() || std::fclose(f) != 0) return 1;
    return 0;
}
