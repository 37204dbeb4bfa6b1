// The system's own work, on the test devices: a lens frame, a lens table, a picture load;
// each beside its floor or its peer, with repetitions interleaved so drift hits both alike.
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PcxWriter.h"
#include "display/Mode13.h"
#include "image/PcxImage.h"
#include "platform/Bios.h"
#include "platform/testing/TestPlatform.h"
#include "viewer/Viewer.h"

namespace {

std::vector<uint8_t> Source(64000), Screen(64000);

struct LensPlace {
    const char* Name;
    int Zoom, X, Y;
};
const LensPlace Places[] = {
    {"zoom1/middle", 1, 120, 60},
    {"zoom1/corner", 1, 0, 0},
    {"zoom9/middle", 9, 120, 60},
    {"zoom9/corner", 9, 0, 0},
};

void SetUpLens(const LensPlace& p)
{
    TestReset();
    Mode13Init();
    for (int i = 0; i < 64000; ++i) Source[i] = static_cast<uint8_t>(i * 7 + i / 320 * 13);
    SourceImage = Source.data();
    ScreenBuffer = Screen.data();
    SetDrawTarget(ScreenBuffer);
    Zoom = p.Zoom;
    LensFactor = (1.0 / Zoom) * 40.0;
    BuildLensTable();
    MouseX = static_cast<int16_t>(p.X);
    MouseY = static_cast<int16_t>(p.Y);
}

void BM_DrawLens(benchmark::State& state, const LensPlace& p)
{
    SetUpLens(p);
    for (auto _ : state) {
        DrawLens();
        benchmark::ClobberMemory();
    }
}

// The least a lens frame can cost: the two copies and, per lens pixel, the table step and
// the byte copy, from a picture with room around it so that no sample needs a check.
constexpr int Margin = 128 * 320 + 128;
std::vector<uint8_t> Padded(Margin + 64000 + Margin), FloorScreen(64000), FloorVideo(64000);

[[gnu::noinline]] void FloorFrame(const uint8_t* source, uint8_t* screen, uint8_t* video, const LensOffset* table,
                                  int mouseX, int mouseY)
{
    std::memcpy(screen, source, 64000);
    for (int y = 0; y < LensSize; ++y) {
        int row = (mouseY + y) * 320 + mouseX;
        uint8_t* out = screen + row;
        for (int x = 0; x < LensSize; ++x, ++table) out[x] = source[row + x + table->Oy * 320 + table->Ox];
    }
    std::memcpy(video, screen, 64000);
}

void BM_LensFloor(benchmark::State& state, const LensPlace& p)
{
    SetUpLens(p);
    std::memcpy(Padded.data() + Margin, Source.data(), 64000);
    for (auto _ : state) {
        FloorFrame(Padded.data() + Margin, FloorScreen.data(), FloorVideo.data(), LensTable, p.X, p.Y);
        benchmark::ClobberMemory();
    }
}

void BM_BuildLensTable(benchmark::State& state)
{
    SetUpLens(Places[2]);
    for (auto _ : state) {
        BuildLensTable();
        benchmark::ClobberMemory();
    }
}

// Pictures: the caller names them on the command line as label=path.
struct Picture {
    std::string Label, Path;
    std::vector<uint8_t> File;
};
std::vector<Picture> Pictures;
std::vector<uint8_t> Decoded(64000);

ShortString HostName(const std::string& path) { return BytesStr(path.c_str()); }

void BM_LoadPcx(benchmark::State& state, const Picture* pic)
{
    TestReset();
    ShortString name = HostName(pic->Path);
    for (auto _ : state) {
        LoadPcx(Decoded.data(), 64000, name);
        benchmark::ClobberMemory();
    }
}

void BM_ImgLoad(benchmark::State& state, const Picture* pic)
{
    for (auto _ : state) {
        SDL_Surface* s = IMG_Load(pic->Path.c_str());
        benchmark::DoNotOptimize(s);
        SDL_FreeSurface(s);
    }
}

// The least a decode can cost: the run-length loop over bytes already in memory.
[[gnu::noinline]] void RleFloor(const uint8_t* data, uint8_t* dest)
{
    for (int r = 0; r < 200; ++r) {
        uint8_t* row = dest + r * 320;
        int pos = 0;
        while (pos < 320) {
            uint8_t c = *data++;
            if (c >= 192) {
                int n = c - 192;
                uint8_t v = *data++;
                if (n > 320 - pos) n = 320 - pos;
                for (int k = 0; k < n; ++k) row[pos + k] = v;
                pos += n;
            } else {
                row[pos++] = c;
            }
        }
    }
}

void BM_RleFloor(benchmark::State& state, const Picture* pic)
{
    for (auto _ : state) {
        RleFloor(pic->File.data() + 128, Decoded.data());
        benchmark::ClobberMemory();
    }
}

// A load figure is worth timing only when the decoders agree on the pixels.
bool DecodersAgree(const Picture& pic, std::string& why)
{
    std::vector<uint8_t> floor(64000);
    RleFloor(pic.File.data() + 128, floor.data());

    SDL_Surface* s = IMG_Load(pic.Path.c_str());
    if (s == nullptr || s->format->BitsPerPixel != 8 || s->w != 320 || s->h != 200) {
        why = std::string("SDL2_image: ") + (s ? "not an 8-bit 320x200 surface" : IMG_GetError());
        if (s) SDL_FreeSurface(s);
        return false;
    }
    SDL_LockSurface(s);
    bool same = true;
    for (int y = 0; y < 200; ++y)
        same = same && std::memcmp(static_cast<uint8_t*>(s->pixels) + y * s->pitch, floor.data() + y * 320, 320) == 0;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (!same) {
        why = "SDL2_image and the plain decoder disagree";
        return false;
    }

    TestReset();
    std::vector<uint8_t> ours(64000, 0xA5);
    int code = TestRunUntilEnd([&] { LoadPcx(ours.data(), 64000, HostName(pic.Path)); });
    if (code != -1) {
        why = "LoadPcx ended the program with " + std::to_string(code);
        return false;
    }
    if (ours != floor) {
        why = "LoadPcx does not decode the picture";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "unknown argument %s (expected label=picture.pcx)\n", argv[i]);
            return 2;
        }
        Picture pic{arg.substr(0, eq), arg.substr(eq + 1), {}};
        if (!ReadBytes(pic.Path, pic.File) || pic.File.size() < 128 + 769) {
            std::fprintf(stderr, "cannot read %s\n", pic.Path.c_str());
            return 2;
        }
        Pictures.push_back(pic);
    }

    for (const LensPlace& p : Places) {
        benchmark::RegisterBenchmark((std::string("DrawLens/") + p.Name).c_str(), BM_DrawLens, p);
        benchmark::RegisterBenchmark((std::string("LensFloor/") + p.Name).c_str(), BM_LensFloor, p);
    }
    benchmark::RegisterBenchmark("BuildLensTable", BM_BuildLensTable);
    for (const Picture& pic : Pictures) {
        std::string why;
        if (!DecodersAgree(pic, why)) {
            // The runner reads this line and leaves the picture's figure out with the reason.
            std::printf("skip LoadPcx/%s: %s\n", pic.Label.c_str(), why.c_str());
            continue;
        }
        benchmark::RegisterBenchmark(("LoadPcx/" + pic.Label).c_str(), BM_LoadPcx, &pic);
        benchmark::RegisterBenchmark(("ImgLoad/" + pic.Label).c_str(), BM_ImgLoad, &pic);
        benchmark::RegisterBenchmark(("RleFloor/" + pic.Label).c_str(), BM_RleFloor, &pic);
    }
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
