// The native program's figures for the work the web page's benchmark measures, on the test
// devices: one lens frame (DrawLens and the window's conversion of what changed), and the
// program's start with the sample to its first frame. Prints one JSON object.
//
//   bench_web_native <picture.pcx>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Bios.h"
#include "platform/PcModel.h"
#include "platform/shared/WindowScale.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Runs the program with the picture until the first frame is up and the first poll asks
// for the mouse; with escape set the program then ends by Escape.
void RunToFirstFrame(const std::string& name, bool escape)
{
    TestReset();
    TestSetArgument(BytesStr(name.c_str()));
    if (escape) TestTypeKey(27, 0x01, 1);
    try {
        RunProgram();
    } catch (const ProgramEnded&) {
    } catch (const ScriptExhausted&) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_web_native <picture.pcx>\n");
        return 2;
    }
    std::string picture = argv[1];
    const std::size_t slash = picture.find_last_of('/');
    if (slash != std::string::npos && chdir(picture.substr(0, slash).c_str()) != 0) return 2;
    const std::string name = slash == std::string::npos ? picture : picture.substr(slash + 1);

    std::vector<double> starts;
    for (int i = 0; i < 21; ++i) {
        const Clock::time_point t = Clock::now();
        RunToFirstFrame(name, true);
        starts.push_back(Ms(Clock::now() - t));
    }

    // The state of a run that holds its picture: a held button keeps the program in its
    // last loop until the script runs dry, with the buffers still allocated.
    TestReset();
    TestSetArgument(BytesStr(name.c_str()));
    TestMouseScript({{false, 0, 0, 1}});
    try {
        RunProgram();
    } catch (const ScriptExhausted&) {
    } catch (const ProgramEnded&) {
        std::fprintf(stderr, "bench_web_native: the picture did not open\n");
        return 1;
    }
    // The window's part of a frame: what changed, through the colours, scaled into 960x720.
    ScaleMaps maps;
    BuildScaleMaps(maps, 960, 720);
    std::vector<uint8_t> pixels(960 * 720 * 4);
    std::vector<uint8_t> shown(GraphicsMemory(), GraphicsMemory() + 64000);
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint32_t>(i * 0x010101);
    std::vector<double> frames;
    for (int i = 0; i < 2000; ++i) {
        const Clock::time_point t = Clock::now();
        MouseX = static_cast<int16_t>(20 + (i * 7) % 200);
        MouseY = static_cast<int16_t>(10 + (i * 3) % 100);
        DrawLens();
        Area areas[MaxChangedAreas];
        const int n = ChangedAreas(shown.data(), GraphicsMemory(), areas);
        for (int a = 0; a < n; ++a) DrawScaledArea(GraphicsMemory(), colours, maps, pixels.data(), 960 * 4, areas[a]);
        std::copy(GraphicsMemory(), GraphicsMemory() + 64000, shown.begin());
        frames.push_back(Ms(Clock::now() - t));
    }
    std::printf("{\"lensFrameMs\": %.4f, \"startToFirstFrameMs\": %.3f}\n", Median(frames), Median(starts));
    return 0;
}
