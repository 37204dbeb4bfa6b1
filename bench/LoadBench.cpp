// A picture load as the viewer makes it: LoadPcx on the host's own file and memory services
// (the objects of the real binary, its main renamed), beside SDL2_image's IMG_Load and beside
// the least a load can cost: the file opened, sized, read in one go and closed, and decoded
// by the fastest loop we have. Repetitions interleaved so drift hits all alike.
#include <emmintrin.h>
#include <fcntl.h>
#include <unistd.h>

#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "PcxWriter.h"
#include "image/PcxImage.h"
#include "platform/Bios.h"
#include "platform/Devices.h"
#include "platform/PcModel.h"

namespace {

struct Picture {
    std::string Label, Path;
    std::vector<uint8_t> File;
};
std::vector<Picture> Pictures;
std::vector<uint8_t> Decoded(64000);

ShortString NameOf(const std::string& path) { return BytesStr(path.c_str()); }

void BM_LoadPcx(benchmark::State& state, const Picture* pic)
{
    PcModelReset();
    const ShortString name = NameOf(pic->Path);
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

// The host's free-memory query, which a load makes as the system asks for memory.
void BM_FreeMemory(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(DevFreeMemory());
}

// The floor. The whole file comes in one read into a buffer with room past its end, so the
// decoder's 16-byte loads need no check; its stores may run 64 bytes past a row, into the
// next row (decoded after) or the slack after the last.
constexpr std::size_t Slack = 64;
std::vector<uint8_t> FloorFile(1 << 20), FloorPixels(64000 + Slack);
uint8_t FloorPalette[768];

// Rows of `line` bytes, of which the first `width` are kept, from the run-length data in
// [in, end): a byte at a time, a run stored 16 bytes at a time (64 for a long one).
[[gnu::noinline]] bool FloorDecode(const uint8_t* in, const uint8_t* end, uint8_t* dest, uint32_t width,
                                   uint32_t height, uint32_t line)
{
    for (uint32_t row = 0; row < height; ++row) {
        uint8_t* out = dest + static_cast<std::size_t>(row) * width;
        uint32_t pos = 0;
        while (pos < line) {
            if (in >= end) [[unlikely]]
                return false;
            const uint8_t c = *in++;
            if (c < 0xC0) {
                out[pos++] = c;
                continue;
            }
            const uint32_t count = c & 63u;
            const uint8_t value = *in++;
            std::memset(out + pos, value, 16);
            if (count > 16) [[unlikely]]
                std::memset(out + pos + 16, value, 48);
            pos += count;
        }
    }
    return true;
}

// Open, size, one read, close; the header checked as the viewer checks it; the rows decoded
// and the palette brought to 6-bit levels.
[[gnu::noinline]] bool FloorLoad(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size < 128 + 768 ||
        static_cast<std::size_t>(st.st_size) + Slack > FloorFile.size()) {
        close(fd);
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(st.st_size);
    const bool read_all = read(fd, FloorFile.data(), size) == static_cast<ssize_t>(size);
    close(fd);
    if (!read_all) return false;
    PcxHeader h;
    std::memcpy(&h, FloorFile.data(), sizeof h);
    if (h.Manufacturer != 10 || h.Version != 5 || h.Encoding != 1 || h.BitsPerPixel * h.NPlanes != 8) return false;
    const uint32_t width = uint32_t{h.Xmax} + 1, height = uint32_t{h.Ymax} + 1;
    if (uint64_t{width} * height > 64000) return false;
    const uint32_t line = width + (width & 1);
    const uint8_t* data = FloorFile.data() + 128;
    const uint8_t* palette = FloorFile.data() + size - 768;
    if (!FloorDecode(data, palette, FloorPixels.data(), width, height, line)) return false;
    for (int i = 0; i < 768; ++i) FloorPalette[i] = static_cast<uint8_t>(palette[i] >> 2);
    return true;
}

void BM_LoadFloor(benchmark::State& state, const Picture* pic)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloorLoad(pic->Path.c_str()));
        benchmark::ClobberMemory();
    }
}

// A figure is worth timing only when the three agree on every pixel (and LoadPcx on the DAC).
bool LoadsAgree(const Picture& pic, std::string& why)
{
    if (!FloorLoad(pic.Path.c_str())) {
        why = "the floor cannot read the picture";
        return false;
    }
    SDL_Surface* s = IMG_Load(pic.Path.c_str());
    if (s == nullptr || s->format->BitsPerPixel != 8 || s->w != 320 || s->h != 200) {
        why = std::string("SDL2_image: ") + (s ? "not an 8-bit 320x200 surface" : IMG_GetError());
        if (s) SDL_FreeSurface(s);
        return false;
    }
    SDL_LockSurface(s);
    bool same = true;
    for (int y = 0; y < 200; ++y)
        same = same &&
               std::memcmp(static_cast<uint8_t*>(s->pixels) + y * s->pitch, FloorPixels.data() + y * 320, 320) == 0;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    if (!same) {
        why = "SDL2_image and the floor disagree";
        return false;
    }
    // The host's LoadPcx ends the process on a picture it refuses, with its own report.
    PcModelReset();
    std::vector<uint8_t> ours(64000, 0xA5);
    LoadPcx(ours.data(), 64000, NameOf(pic.Path));
    if (std::memcmp(ours.data(), FloorPixels.data(), 64000) != 0) {
        why = "LoadPcx and the floor disagree";
        return false;
    }
    const DacState& dac = Dac();
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            if (dac.Palette[i][c] != FloorPalette[i * 3 + c]) {
                why = "LoadPcx and the floor disagree on the palette";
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
    for (const Picture& pic : Pictures) {
        std::string why;
        if (!LoadsAgree(pic, why)) {
            // The runner reads this line and leaves the picture's figure out with the reason.
            std::printf("skip LoadPcx/%s: %s\n", pic.Label.c_str(), why.c_str());
            continue;
        }
        benchmark::RegisterBenchmark(("LoadPcx/" + pic.Label).c_str(), BM_LoadPcx, &pic);
        benchmark::RegisterBenchmark(("ImgLoad/" + pic.Label).c_str(), BM_ImgLoad, &pic);
        benchmark::RegisterBenchmark(("LoadFloor/" + pic.Label).c_str(), BM_LoadFloor, &pic);
    }
    benchmark::RegisterBenchmark("FreeMemory", BM_FreeMemory);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
