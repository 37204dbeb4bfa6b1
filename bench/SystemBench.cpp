// The system's lens on the test devices: a lens frame beside its floor, and a lens table;
// repetitions interleaved so drift hits both alike.
#include <immintrin.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/Mode13.h"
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

// The least a lens frame can cost, with the same table and the same output: the two copies,
// and the lens eight pixels at a time with AVX2 (each table pair widened and multiplied into
// a linear offset, the samples outside the picture replaced by the pixel's own index as
// DrawLens does, the bytes gathered), or one pixel at a time where AVX2 is missing. The
// source has room for a gather's four-byte reads at its last pixel.
std::vector<uint8_t> FloorSource(64000 + 4), FloorScreen(64000), FloorVideo(64000);

bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }

[[gnu::target("avx2"), gnu::noinline]] void FloorLensAvx2(const uint8_t* source, uint8_t* screen,
                                                          const LensOffset* table, int mouseX, int mouseY)
{
    const __m256i weights = _mm256_set1_epi32(1 | (320 << 16));  // Ox * 1 + Oy * 320
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i last = _mm256_set1_epi32(63999);
    const __m256i low = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    for (int y = 0; y < LensSize; ++y) {
        const int row = (mouseY + y) * 320 + mouseX;
        for (int x = 0; x < LensSize; x += 8, table += 8) {
            const __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
            const __m256i offsets = _mm256_madd_epi16(_mm256_cvtepi8_epi16(pairs), weights);
            const __m256i self = _mm256_add_epi32(_mm256_set1_epi32(row + x), lanes);
            const __m256i at = _mm256_add_epi32(self, offsets);
            const __m256i inside = _mm256_cmpeq_epi32(_mm256_min_epu32(at, last), at);
            const __m256i index = _mm256_blendv_epi8(self, at, inside);
            const __m256i words = _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), index, 1);
            const __m256i bytes = _mm256_shuffle_epi8(words, low);
            const uint64_t eight = static_cast<uint32_t>(_mm256_extract_epi32(bytes, 0)) |
                                   static_cast<uint64_t>(static_cast<uint32_t>(_mm256_extract_epi32(bytes, 4))) << 32;
            std::memcpy(screen + row + x, &eight, 8);
        }
    }
}

[[gnu::noinline]] void FloorLensScalar(const uint8_t* source, uint8_t* screen, const LensOffset* table, int mouseX,
                                       int mouseY)
{
    for (int y = 0; y < LensSize; ++y) {
        const uint32_t row = static_cast<uint32_t>((mouseY + y) * 320 + mouseX);
        for (int x = 0; x < LensSize; ++x, ++table) {
            const uint32_t self = row + static_cast<uint32_t>(x);
            const uint32_t at = self + static_cast<uint32_t>(table->Oy * 320 + table->Ox);
            screen[self] = source[at < 64000 ? at : self];
        }
    }
}

void FloorFrame(bool avx2, int mouseX, int mouseY)
{
    std::memcpy(FloorScreen.data(), FloorSource.data(), 64000);
    if (avx2)
        FloorLensAvx2(FloorSource.data(), FloorScreen.data(), LensTable, mouseX, mouseY);
    else
        FloorLensScalar(FloorSource.data(), FloorScreen.data(), LensTable, mouseX, mouseY);
    std::memcpy(FloorVideo.data(), FloorScreen.data(), 64000);
}

void BM_LensFloor(benchmark::State& state, const LensPlace& p)
{
    SetUpLens(p);
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    const bool avx2 = HaveAvx2();
    for (auto _ : state) {
        FloorFrame(avx2, p.X, p.Y);
        benchmark::ClobberMemory();
    }
}

// The floor is worth timing only when it draws what DrawLens draws.
bool FloorAgrees(const LensPlace& p, std::string& why)
{
    SetUpLens(p);
    DrawLens();
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    for (bool avx2 : {false, true}) {
        if (avx2 && !HaveAvx2()) continue;
        FloorFrame(avx2, p.X, p.Y);
        if (FloorScreen != Screen || std::memcmp(FloorVideo.data(), GraphicsMemory(), 64000) != 0) {
            why = std::string("the ") + (avx2 ? "AVX2" : "scalar") + " floor draws another frame";
            return false;
        }
    }
    return true;
}

// Faster floors, each exact: the lens over a table of the circle's pixels only (each with its
// place in the square and its linear offset; pixels whose sample is their own are left out,
// the copy drew them), one at a time or eight at a time with AVX2 gathers (and eight stores),
// for a whole frame; and for a lens move, only what the move changes: the old square
// restored from the picture, the lens drawn at its new place (from that table, or over the
// whole square eight pixels at a time with AVX2 as the floor above does), and both squares'
// rows copied to the screen.
struct CirclePixel {
    uint32_t Place;   // y * 320 + x in the lens square
    uint32_t Offset;  // Oy * 320 + Ox, wrapping as DrawLens's index does
};
std::vector<CirclePixel> Circle;
std::vector<uint32_t> CirclePlaces, CircleOffsets;  // the same, apart, for the gathers

void BuildCircle()
{
    Circle.clear();
    for (int y = 0; y < LensSize; ++y)
        for (int x = 0; x < LensSize; ++x) {
            const LensOffset& e = LensTable[y * LensSize + x];
            const uint32_t offset = static_cast<uint32_t>(e.Oy * 320 + e.Ox);
            if (offset != 0) Circle.push_back({static_cast<uint32_t>(y * 320 + x), offset});
        }
    CirclePlaces.clear();
    CircleOffsets.clear();
    for (const CirclePixel& c : Circle) {
        CirclePlaces.push_back(c.Place);
        CircleOffsets.push_back(c.Offset);
    }
}

[[gnu::noinline]] void CircleLensScalar(const uint8_t* source, uint8_t* screen, int mouseX, int mouseY)
{
    const uint32_t corner = static_cast<uint32_t>(mouseY * 320 + mouseX);
    for (const CirclePixel& c : Circle) {
        const uint32_t self = corner + c.Place, at = self + c.Offset;
        screen[self] = source[at < 64000 ? at : self];
    }
}

[[gnu::target("avx2"), gnu::noinline]] void CircleLensAvx2(const uint8_t* source, uint8_t* screen, int mouseX,
                                                           int mouseY)
{
    const uint32_t corner = static_cast<uint32_t>(mouseY * 320 + mouseX);
    const __m256i base = _mm256_set1_epi32(static_cast<int>(corner));
    const __m256i last = _mm256_set1_epi32(63999);
    const std::size_t n = Circle.size(), wide = n / 8 * 8;
    for (std::size_t i = 0; i < wide; i += 8) {
        const __m256i self =
            _mm256_add_epi32(base, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(CirclePlaces.data() + i)));
        const __m256i at =
            _mm256_add_epi32(self, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(CircleOffsets.data() + i)));
        const __m256i inside = _mm256_cmpeq_epi32(_mm256_min_epu32(at, last), at);
        const __m256i index = _mm256_blendv_epi8(self, at, inside);
        alignas(32) uint32_t words[8], places[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(words),
                           _mm256_i32gather_epi32(reinterpret_cast<const int*>(source), index, 1));
        _mm256_store_si256(reinterpret_cast<__m256i*>(places), self);
        for (int k = 0; k < 8; ++k) screen[places[k]] = static_cast<uint8_t>(words[k]);
    }
    for (std::size_t i = wide; i < n; ++i) {
        const uint32_t self = corner + CirclePlaces[i], at = self + CircleOffsets[i];
        screen[self] = source[at < 64000 ? at : self];
    }
}

void CircleFrame(bool avx2, int mouseX, int mouseY)
{
    std::memcpy(FloorScreen.data(), FloorSource.data(), 64000);
    if (avx2)
        CircleLensAvx2(FloorSource.data(), FloorScreen.data(), mouseX, mouseY);
    else
        CircleLensScalar(FloorSource.data(), FloorScreen.data(), mouseX, mouseY);
    std::memcpy(FloorVideo.data(), FloorScreen.data(), 64000);
}

void CopySquare(const uint8_t* from, uint8_t* to, int x, int y)
{
    for (int r = 0; r < LensSize; ++r) std::memcpy(to + (y + r) * 320 + x, from + (y + r) * 320 + x, LensSize);
}

// From the frame with the lens at (fromX, fromY) to the frame with it at (x, y).
void MoveFrame(bool avx2, int fromX, int fromY, int x, int y)
{
    CopySquare(FloorSource.data(), FloorScreen.data(), fromX, fromY);
    if (avx2)
        FloorLensAvx2(FloorSource.data(), FloorScreen.data(), LensTable, x, y);
    else
        CircleLensScalar(FloorSource.data(), FloorScreen.data(), x, y);
    CopySquare(FloorScreen.data(), FloorVideo.data(), fromX, fromY);
    CopySquare(FloorScreen.data(), FloorVideo.data(), x, y);
}

// A move is a few pixels, as a lens following the pointer moves between two frames.
int MovedX(const LensPlace& p) { return p.X + 3; }
int MovedY(const LensPlace& p) { return p.Y + 2; }

void BM_CircleFloor(benchmark::State& state, const LensPlace& p, bool avx2)
{
    SetUpLens(p);
    BuildCircle();
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    for (auto _ : state) {
        CircleFrame(avx2, p.X, p.Y);
        benchmark::ClobberMemory();
    }
}

void BM_MoveFloor(benchmark::State& state, const LensPlace& p, bool avx2)
{
    SetUpLens(p);
    BuildCircle();
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    CircleFrame(false, p.X, p.Y);
    bool there = false;
    for (auto _ : state) {
        if (there)
            MoveFrame(avx2, MovedX(p), MovedY(p), p.X, p.Y);
        else
            MoveFrame(avx2, p.X, p.Y, MovedX(p), MovedY(p));
        there = !there;
        benchmark::ClobberMemory();
    }
}

// DrawLens's frame at a place, screen buffer and screen both.
void DrawLensAt(int x, int y, std::vector<uint8_t>& screen, std::vector<uint8_t>& video)
{
    MouseX = static_cast<int16_t>(x);
    MouseY = static_cast<int16_t>(y);
    DrawLens();
    screen = Screen;
    video.assign(GraphicsMemory(), GraphicsMemory() + 64000);
}

bool FasterFloorsAgree(const LensPlace& p, std::string& why)
{
    SetUpLens(p);
    BuildCircle();
    std::vector<uint8_t> atScreen, atVideo, movedScreen, movedVideo;
    DrawLensAt(p.X, p.Y, atScreen, atVideo);
    DrawLensAt(MovedX(p), MovedY(p), movedScreen, movedVideo);
    std::memcpy(FloorSource.data(), Source.data(), 64000);
    for (bool avx2 : {false, true}) {
        if (avx2 && !HaveAvx2()) continue;
        CircleFrame(avx2, p.X, p.Y);
        if (FloorScreen != atScreen || FloorVideo != atVideo) {
            why = std::string("the ") + (avx2 ? "AVX2" : "scalar") + " circle table draws another frame than DrawLens";
            return false;
        }
        MoveFrame(avx2, p.X, p.Y, MovedX(p), MovedY(p));
        const bool there = FloorScreen == movedScreen && FloorVideo == movedVideo;
        MoveFrame(avx2, MovedX(p), MovedY(p), p.X, p.Y);
        if (!there || FloorScreen != atScreen || FloorVideo != atVideo) {
            why = std::string("the ") + (avx2 ? "AVX2" : "scalar") + " lens move draws another frame than DrawLens";
            return false;
        }
    }
    return true;
}

void BM_BuildLensTable(benchmark::State& state)
{
    SetUpLens(Places[2]);
    for (auto _ : state) {
        BuildLensTable();
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const LensPlace& p : Places) {
        std::string why;
        if (!FloorAgrees(p, why)) {
            std::printf("skip DrawLens/%s: %s\n", p.Name, why.c_str());
            continue;
        }
        benchmark::RegisterBenchmark((std::string("DrawLens/") + p.Name).c_str(), BM_DrawLens, p);
        benchmark::RegisterBenchmark((std::string("LensFloor/") + p.Name).c_str(), BM_LensFloor, p);
        if (!FasterFloorsAgree(p, why)) {
            std::printf("skip CircleFloor/%s: %s\n", p.Name, why.c_str());
            continue;
        }
        benchmark::RegisterBenchmark((std::string("CircleFloor/scalar/") + p.Name).c_str(), BM_CircleFloor, p, false);
        if (HaveAvx2())
            benchmark::RegisterBenchmark((std::string("CircleFloor/avx2/") + p.Name).c_str(), BM_CircleFloor, p, true);
        benchmark::RegisterBenchmark((std::string("MoveFloor/scalar/") + p.Name).c_str(), BM_MoveFloor, p, false);
        if (HaveAvx2())
            benchmark::RegisterBenchmark((std::string("MoveFloor/avx2/") + p.Name).c_str(), BM_MoveFloor, p, true);
    }
    benchmark::RegisterBenchmark("BuildLensTable", BM_BuildLensTable);
    std::printf("info lens floor %s\n", HaveAvx2() ? "avx2" : "scalar");
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
